// Each session reaches exactly the printer it selected, answers stay in step
// with their commands, and sessions that are half built, or opened with no
// printer, behave.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "zelusb_fixture.h"

namespace {

using namespace std::chrono;
using Bytes = std::vector<std::uint8_t>;

const Bytes kGetStatus{0x01, 0x00, 0x00, 0x00};

// Status commands a printer received so far.
std::size_t statusCommands(const zel::test::ZelsimProcess& sim, int printer) {
    std::size_t n = 0;
    for (const auto& t : sim.transfers(printer, true))
        if (t == kGetStatus) ++n;
    return n;
}

class Links : public zel::test::Zelusb {};

// A listing on another thread opens a re-plugged printer anew: its serial
// query and clock go over that printer's own link, and the main thread's
// session keeps talking to the printer it selected.
TEST_F(Links, AListingOnAnotherThreadLeavesTheSelectionAlone) {
    start(2);
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    ASSERT_EQ(select(0, &code), 0);
    ASSERT_EQ(statusCode(), 0);

    ASSERT_EQ(sim->ctl(1, {"unplug"}), 0);
    std::this_thread::sleep_for(milliseconds(800));  // the device watcher prunes it
    ASSERT_EQ(sim->ctl(1, {"plug"}), 0);
    ASSERT_EQ(sim->ctl(1, {"standby"}), 0);
    short listed = 0;
    std::thread([&] {
        unsigned char list[128];
        listed = listup(list);
    }).join();
    EXPECT_EQ(listed, 2);

    const std::size_t toPrinter1 = statusCommands(*sim, 1);
    EXPECT_EQ(statusCode(), 0);  // printer 0 is ready
    EXPECT_EQ(statusCommands(*sim, 1), toPrinter1);
    // The re-plugged printer is reachable through its new link.
    EXPECT_EQ(select(1, &code), 1);
    EXPECT_EQ(statusCode(), ZELUSB_STANDBY);
    close();
}

// An answer that comes after its reader gave up is not taken as the answer
// to the next command.
TEST_F(Links, ALateAnswerIsNotTheAnswerToTheNextCommand) {
    setenv("ZELUSB_IO_TIMEOUT_MS", "300", 1);
    start(1);
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    ASSERT_EQ(sim->ctl(0, {"standby"}), 0);
    ASSERT_EQ(sim->ctl(0, {"delay", "1", "800"}), 0);
    EXPECT_EQ(statusCode(), ZELUSB_E_USB);  // timed out
    std::this_thread::sleep_for(milliseconds(1000));  // the stand-by answer arrives late
    ASSERT_EQ(sim->ctl(0, {"wakeup"}), 0);
    EXPECT_EQ(statusCode(), 0);
    ASSERT_EQ(sim->ctl(0, {"standby"}), 0);
    EXPECT_EQ(statusCode(), ZELUSB_STANDBY);
    close();
}

// No printer at the first open: the next open, after one is plugged in,
// enumerates again, also for a thread that a selection bound before its open
// (its sessions cannot be released in between).
class Reenumeration : public Links, public ::testing::WithParamInterface<bool> {};

TEST_P(Reenumeration, FindsThePrinterPluggedInAfterAnOpenWithoutPrinter) {
    start(1);
    ASSERT_EQ(sim->ctl(0, {"unplug"}), 0);
    unsigned short code = 0;
    if (GetParam()) {
        EXPECT_EQ(select(0, &code), 255);
        EXPECT_EQ(code, ZELUSB_E_NO_SESSION);
    }
    EXPECT_EQ(open(&code), 0);
    EXPECT_EQ(code, ZELUSB_E_NO_PRINTER);
    ASSERT_EQ(sim->ctl(0, {"plug"}), 0);
    EXPECT_EQ(open(&code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(statusCode(), 0);
    close();
}

INSTANTIATE_TEST_SUITE_P(BoundBeforeOpen, Reenumeration, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Bound" : "Unbound"; });

TEST_F(Links, ARecognisedPrinterIsModel3) {
    start(1);
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    auto modelName = libs->fn<decltype(zelusb_GetModelName)>("zelusb_GetModelName");
    code = 0xFFFF;
    EXPECT_EQ(modelName(&code), 3);
    EXPECT_EQ(code, 0);
    close();
}

// While one thread asks for status in a loop, its printer is unplugged and
// the device watcher lets the link go: the pipes are closed only after the
// last exchange on them ended, so no command lands in a file the process
// opens meanwhile under a reused descriptor number.
TEST_F(Links, NoCommandReachesAFileThatReusesAClosedPipeNumber) {
    start(1);
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    ASSERT_EQ(statusCode(), 0);
    std::atomic<bool> done{false};
    std::thread asker([&] {
        const auto until = steady_clock::now() + milliseconds(1500);
        while (steady_clock::now() < until) status(nullptr);
        done = true;
    });
    std::this_thread::sleep_for(milliseconds(200));
    ASSERT_EQ(sim->ctl(0, {"unplug"}), 0);
    int touched = 0;
    auto checkAndClose = [&](std::FILE* f) {
        std::fseek(f, 0, SEEK_END);
        if (std::ftell(f) != 0) ++touched;
        std::fclose(f);
    };
    std::vector<std::FILE*> files;
    while (!done) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        files.push_back(f);
        if (files.size() > 64) {
            checkAndClose(files.front());
            files.erase(files.begin());
        }
    }
    asker.join();
    for (std::FILE* f : files) checkAndClose(f);
    EXPECT_EQ(touched, 0) << "printer commands went to files";
    close();
}

} // namespace
