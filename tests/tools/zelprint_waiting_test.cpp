// zelprint with a printer that cannot take the sheet at once (busy with
// earlier sheets, asleep, out of paper, held by another program) and a user
// who interrupts it: it waits and says why, wakes a sleeping printer, reports
// faults as they happen, and never leaves half a page on the printer after a
// first interrupt.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "zelprint_run.h"
#include "support/temp_dir.h"
#include "support/zelsim_process.h"

namespace zel::test {
namespace {

constexpr int kLineMs = 20000;

// A printer that prints a copy in 4 seconds: the third sheet in a row finds
// both of its job records taken and the printer busy.
class ZelprintWaiting : public ::testing::Test {
protected:
    void SetUp() override {
        sim_.useForLibraries();
        save(pattern(1844, 1240, 5), page_);
    }
    ZelsimProcess sim_{2, {"--print-time", "4000"}};
    TempDir files_;
    const std::string page_ = (files_ / "page.png").string();
};

// Reads the child's lines until one starts with `start`; false when none
// comes in time.
bool waitForLineStarting(ChildProcess& child, const std::string& start, std::string* seen = nullptr) {
    while (const auto line = child.readLine(kLineMs)) {
        if (seen) *seen += *line + "\n";
        if (line->rfind(start, 0) == 0) return true;
    }
    return false;
}

TEST_F(ZelprintWaiting, FourSheetsInARowAllPrint) {
    std::string waited;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Outcome run = zelprint({page_});
        EXPECT_EQ(run.status, 0) << run.output;
        if (run.output.find("is busy: waiting") != std::string::npos) waited += std::to_string(k);
    }
    EXPECT_FALSE(waited.empty()) << "no run found the printer busy";
    EXPECT_EQ(sim_.capturedFiles(0, ".png").size(), 4u);
}

// The condition set before zelprint starts, the line that reports it, and the
// control command that clears it while zelprint waits.
struct Condition {
    const char* what;
    std::vector<std::string> set;
    std::string reported;  // the start of the line, after "zelprint: printer SERIAL"
    std::vector<std::string> clear;
};

TEST_F(ZelprintWaiting, WaitsForAConditionToClearThenPrints) {
    const Condition cases[] = {
        {"busy", {"busy", "on"}, " is busy: waiting until it can take the sheet", {"busy", "off"}},
        {"out of paper", {"error", "6", "8"}, ": out of paper: load paper to continue", {"ready"}},
        {"cover open", {"error", "6", "1"}, ": cover open: close the cover to continue", {"ready"}},
        {"stand-by, not woken", {"standby"}, " is in stand-by: waiting until it is woken", {"wakeup"}},
    };
    for (const Condition& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(sim_.ctl(1, c.set), 0);
        const std::size_t before = sim_.capturedFiles(1, ".png").size();
        auto run = startZelprint({"--printer", "1", "--no-wake", page_});
        std::string seen;
        ASSERT_TRUE(waitForLineStarting(*run, "zelprint: printer " + sim_.serial(1) + c.reported, &seen)) << seen;
        ASSERT_EQ(sim_.ctl(1, c.clear), 0);
        seen += run->readAll(kLimitMs);
        EXPECT_EQ(run->wait(kLimitMs), 0) << seen;
        EXPECT_EQ(sim_.capturedFiles(1, ".png").size(), before + 1) << seen;
    }
}

TEST_F(ZelprintWaiting, WakesAPrinterInStandBy) {
    ASSERT_EQ(sim_.ctl(0, {"standby"}), 0);
    const Outcome run = zelprint({page_});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("zelprint: printer " + sim_.serial(0) + " is in stand-by: waking it\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(sim_.capturedFiles(0, ".png").size(), 1u);
}

TEST_F(ZelprintWaiting, GivesUpWhenTheLimitPasses) {
    ASSERT_EQ(sim_.ctl(0, {"busy", "on"}), 0);
    ASSERT_EQ(sim_.ctl(1, {"standby"}), 0);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string last;
    } cases[] = {
        {"busy", {"--wait-limit", "1", page_},
         "zelprint: printer " + sim_.serial(0) + " could not take the sheet within 1 second: 2100 ZELUSB_BUSY: the "
                                                 "printer is busy"},
        {"asleep", {"--printer", "1", "--no-wake", "--wait-limit", "2", page_},
         "zelprint: printer " + sim_.serial(1) + " could not take the sheet within 2 seconds: 2150 ZELUSB_STANDBY: "
                                                 "the printer is in stand-by"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = zelprint(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(lines(run.output), 2u) << run.output;
        EXPECT_NE(run.output.find("\n" + c.last + "\n"), std::string::npos) << run.output;
    }
    EXPECT_TRUE(sim_.capturedFiles(0, ".png").empty());
    EXPECT_TRUE(sim_.capturedFiles(1, ".png").empty());
}

// Paper runs out while the printer prints the sheet: --wait reports it as it
// happens and goes on waiting; once paper is loaded the sheet is printed.
TEST_F(ZelprintWaiting, PaperOutWhilePrintingIsReportedAndWaitedFor) {
    auto run = startZelprint({"--wait", page_});
    std::string seen;
    ASSERT_TRUE(waitForLineStarting(*run, "zelprint: sheet 1 of 1 sent", &seen)) << seen;
    ASSERT_EQ(sim_.ctl(0, {"error", "6", "8"}), 0);
    ASSERT_TRUE(waitForLineStarting(*run, "zelprint: printer " + sim_.serial(0) +
                                              ": out of paper: load paper to continue", &seen))
        << seen;
    ASSERT_EQ(sim_.ctl(0, {"ready"}), 0);
    seen += run->readAll(kLimitMs);
    EXPECT_EQ(run->wait(kLimitMs), 0) << seen;
    EXPECT_NE(seen.find("printed\n"), std::string::npos) << seen;
}

// --- interrupting -----------------------------------------------------------

// The emulator is stopped (SIGSTOP) while zelprint sends a sheet, so the
// sheet is certainly in progress when the signal arrives; it goes on when the
// emulator is let go.
class ZelprintInterrupted : public ZelprintWaiting {
protected:
    void pauseEmulator() { ASSERT_EQ(kill(sim_.pid(), SIGSTOP), 0); }
    void resumeEmulator() { kill(sim_.pid(), SIGCONT); }
    void TearDown() override { resumeEmulator(); }
};

TEST_F(ZelprintInterrupted, FirstSignalFinishesTheSheetAndStopsBeforeTheNext) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const std::size_t before = sim_.capturedFiles(0, ".png").size();
        auto run = startZelprint({"--media", "A", page_, page_});
        std::string seen;
        ASSERT_TRUE(waitForLineStarting(*run, "zelprint: sending sheet 1 of 2", &seen)) << seen;
        pauseEmulator();
        kill(run->pid(), signal);
        ASSERT_TRUE(waitForLineStarting(*run, "zelprint: interrupted: finishing the sheet being sent", &seen))
            << seen;
        resumeEmulator();
        seen += run->readAll(kLimitMs);
        EXPECT_EQ(run->wait(kLimitMs), 1) << seen;
        EXPECT_NE(seen.find("zelprint: stopped before sheet 2 of 2\n"), std::string::npos)
            << seen;
        EXPECT_EQ(seen.find("sending sheet 2"), std::string::npos) << seen;
        const auto pages = sim_.capturedFiles(0, ".png");
        ASSERT_EQ(pages.size(), before + 1) << seen;
        EXPECT_EQ(zelprint::loadImage(pages.back().string()).pixels, pattern(1844, 1240, 5).pixels);
    }
}

TEST_F(ZelprintInterrupted, SecondSignalStopsAtOnce) {
    auto run = startZelprint({page_});
    std::string seen;
    ASSERT_TRUE(waitForLineStarting(*run, "zelprint: sending sheet 1 of 1", &seen)) << seen;
    pauseEmulator();
    kill(run->pid(), SIGINT);
    ASSERT_TRUE(waitForLineStarting(*run, "zelprint: interrupted: finishing the sheet being sent", &seen)) << seen;
    kill(run->pid(), SIGINT);
    EXPECT_EQ(run->wait(5000), -1) << "zelprint did not end by the second signal";
}

TEST_F(ZelprintInterrupted, SignalWhileWaitingStopsTheWait) {
    ASSERT_EQ(sim_.ctl(0, {"busy", "on"}), 0);
    auto run = startZelprint({page_});
    std::string seen;
    ASSERT_TRUE(waitForLineStarting(*run, "zelprint: printer " + sim_.serial(0) + " is busy", &seen)) << seen;
    kill(run->pid(), SIGTERM);
    seen += run->readAll(kLimitMs);
    EXPECT_EQ(run->wait(5000), 1) << seen;
    EXPECT_NE(seen.find("zelprint: stopped before sheet 1 of 1\n"), std::string::npos)
        << seen;
}

} // namespace
} // namespace zel::test
