// zelusb_status against an emulated printer in every condition it can report.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/child_process.h"
#include "zelusb_fixture.h"

namespace {

using namespace std::chrono;

// condition holds the words passed to sim->ctl; code is the expected status code, where 0 means
// ready.
struct StatusCase {
    std::string name;
    std::vector<std::string> condition;  // zelsim ctl words that set it up
    unsigned short code;
};

// Lets gtest print a case by its name.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class Status : public zel::test::Zelusb, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(Status, ReportsThePrintersCondition) {
    // Set before start() so a dropped answer fails after 500 ms.
    setenv("ZELUSB_IO_TIMEOUT_MS", "500", 1);  // for the silent printer
    start(1);
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    // The Ready case has no condition and sends no ctl.
    if (!GetParam().condition.empty()) {
        ASSERT_EQ(sim->ctl(0, GetParam().condition), 0);
    }
    // status returns 1 exactly when the expected code is 0.
    EXPECT_EQ(status(&code), GetParam().code == 0 ? 1 : 0);
    EXPECT_EQ(code, GetParam().code);
    close();
}

// The cases expect status 0x31..0x37 to map to 2101..2107. Error categories 1 to 4 with detail 5
// map to 4005, 4105, 4205, 4305, and category 5 with detail 3 to 3003. Unknown values map to 2504.
INSTANTIATE_TEST_SUITE_P(
    Conditions, Status,
    ::testing::Values(
        StatusCase{"Ready", {}, 0}, StatusCase{"Standby", {"standby"}, 2150},
        StatusCase{"BothJobsActive", {"busy", "on"}, 2100}, StatusCase{"Busy1", {"status", "0x31"}, 2101},
        StatusCase{"Busy2", {"status", "0x32"}, 2102}, StatusCase{"Busy3", {"status", "0x33"}, 2103},
        StatusCase{"Busy4", {"status", "0x34"}, 2104}, StatusCase{"Busy5", {"status", "0x35"}, 2105},
        StatusCase{"Busy6", {"status", "0x36"}, 2106}, StatusCase{"Busy7", {"status", "0x37"}, 2107},
        StatusCase{"BusyBang", {"status", "0x21"}, 2100},
        StatusCase{"PassingStateIsReady", {"status", "0x63"}, 0},
        StatusCase{"UnknownStatus", {"status", "0x7F"}, 2504},
        StatusCase{"Category1", {"error", "1", "5"}, 4005}, StatusCase{"Category2", {"error", "2", "5"}, 4105},
        StatusCase{"Category3", {"error", "3", "5"}, 4205}, StatusCase{"Category4", {"error", "4", "5"}, 4305},
        StatusCase{"Category5", {"error", "5", "3"}, 3003}, StatusCase{"NoPaper", {"error", "6", "8"}, 2305},
        StatusCase{"PaperJam", {"error", "6", "3"}, 2307}, StatusCase{"CoverOpen", {"error", "6", "1"}, 2309},
        StatusCase{"UnknownCategory", {"error", "9", "1"}, 2504},
        StatusCase{"ErrorAnswerParameter", {"errorclass", "1", "0x01"}, 1006},
        StatusCase{"ErrorAnswerTransport", {"errorclass", "1", "0x03"}, 2600},
        StatusCase{"ErrorAnswerDetail", {"errorclass", "1", "0x11", "6", "4"}, 2306},
        StatusCase{"ErrorAnswerBusy", {"errorclass", "1", "0x21"}, 2100},
        StatusCase{"ErrorAnswerBusy6", {"errorclass", "1", "0x36"}, 2106},
        StatusCase{"ErrorAnswerLetter", {"errorclass", "1", "0x66"}, 2100},
        StatusCase{"ErrorAnswerFD", {"errorclass", "1", "0xFD"}, 4051},
        StatusCase{"ErrorAnswerClass0", {"errorclass", "1", "0x00"}, 2504},
        // A status answer whose length disagrees is still decoded; one cut off
        // before its status byte cannot be.
        StatusCase{"WrongLengthStillDecoded", {"badlength", "1", "3"}, 0},
        StatusCase{"CutShort", {"badlength", "1", "-75"}, 2600},
        StatusCase{"SilentPrinter", {"drop", "1"}, 2600}),
    [](const auto& test) { return test.param.name; });

class PrinterLock : public zel::test::Zelusb {
protected:
    // Another process that takes the printer's lock by its name.
    // Opens the library on one printer, then lets another process take that
    // printer's lock.
    std::unique_ptr<zel::test::ChildProcess> openAndHoldElsewhere() {
        start(1);
        unsigned short code = 0;
        EXPECT_EQ(open(&code), 1);
        auto p = std::make_unique<zel::test::ChildProcess>(
            ZELUSB_TEST_BIN_DIR "/named_mutex_probe", std::vector<std::string>{"named_mutex_probe", sim->lockName(0)});
        EXPECT_TRUE(p->waitForLine("ready", 5000));
        // The probe waits up to 1000 ms for the lock.
        p->send("lock 1000\n");
        EXPECT_TRUE(p->waitForLine("acquired", 5000));
        return p;
    }
};

TEST_F(PrinterLock, AnotherProcessHoldingThePrinterMakesStatusWait500msAndGiveUp) {
    auto other = openAndHoldElsewhere();
    ASSERT_FALSE(HasFailure());
    const auto sentBefore = sim->transfers(0, true).size();
    const auto start = steady_clock::now();
    // The bounds below take the wait as about 500 ms, allowing 450 to 3000 ms.
    EXPECT_EQ(statusCode(), ZELUSB_E_PRINTER_IN_USE);
    const auto waited = steady_clock::now() - start;
    EXPECT_GE(waited, milliseconds(450));
    EXPECT_LT(waited, milliseconds(3000));
    // The refused status must send no command.
    EXPECT_EQ(sim->transfers(0, true).size(), sentBefore);  // nothing was sent
    other->send("unlock\n");
    ASSERT_TRUE(other->waitForLine("unlocked", 5000));
    EXPECT_EQ(statusCode(), 0);
    // The probe closes first, so this process's close() is the last to leave the lock.
    other->send("close\n");  // it leaves the lock before we do: we remove it
    ASSERT_TRUE(other->waitForLine("closed", 5000));
    close();
}

TEST_F(PrinterLock, AHolderKilledWhileHoldingCostsOneRefusal) {
    {
        auto other = openAndHoldElsewhere();
        ASSERT_FALSE(HasFailure());
        // The probe dies still holding the lock; its handle is destroyed when the block ends.
        other->kill();
    }
    // The first status after the kill reports ZELUSB_E_PRINTER_IN_USE; the second succeeds.
    EXPECT_EQ(statusCode(), ZELUSB_E_PRINTER_IN_USE);  // the lock was abandoned
    EXPECT_EQ(statusCode(), 0);                         // and works again
    close();
}

} // namespace
