// Unplugging a printer while the library has it selected: the device watcher,
// on its own thread, takes the printer away from the session.
#include <chrono>
#include <thread>

#include "zelusb_fixture.h"

namespace {

using namespace std::chrono;

class Unplug : public zel::test::Zelusb {};

TEST_F(Unplug, TheSelectedPrinterIsDeselectedAndItsPipesClosed) {
    start(2);
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    ASSERT_EQ(statusCode(), 0);
    const int descriptors = zel::test::openDescriptors();
    const auto sentBefore = sim->transfers(0, true).size() + sim->transfers(1, true).size();

    ASSERT_EQ(sim->ctl(0, {"unplug"}), 0);
    const auto unplugged = steady_clock::now();
    while (select(255, &code) != 255 && steady_clock::now() - unplugged < seconds(5))
        std::this_thread::sleep_for(milliseconds(20));
    EXPECT_LT(steady_clock::now() - unplugged, seconds(1));
    EXPECT_EQ(code, ZELUSB_E_NO_SUCH_PRINTER);
    EXPECT_LT(zel::test::openDescriptors(), descriptors - 1);  // both pipes are gone

    // No printer is selected: nothing is sent to any printer.
    EXPECT_EQ(status(&code), 0);
    EXPECT_EQ(code, ZELUSB_E_NOT_RECOGNISED);
    EXPECT_EQ(sim->transfers(0, true).size() + sim->transfers(1, true).size(), sentBefore);

    // Back again: a new listing finds it.
    ASSERT_EQ(sim->ctl(0, {"plug"}), 0);
    unsigned char list[128];
    EXPECT_EQ(listup(list), 2);
    EXPECT_EQ(select(list[0], &code), list[0]);
    EXPECT_EQ(statusCode(), 0);
    close();
}

} // namespace
