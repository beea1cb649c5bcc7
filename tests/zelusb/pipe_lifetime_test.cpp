// A pipe is closed only when no transfer is running on any pipe.
#include <gtest/gtest.h>

#include <optional>

#include "zelusb/protocol/pipe_lifetime.h"

namespace {

class PipeLifetime : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zel::loadBinding(usb)); }
    int closes() const {
        using Calls = int(const char*);
        auto* calls = reinterpret_cast<Calls*>(usb.module.symbol("zeltest_calls"));
        return calls ? calls("SDKUsb_ClosePipe") : -1;
    }
    zel::UsbBinding usb;  // the usbport test double, counting its calls
};

TEST_F(PipeLifetime, ClosesAtOnceWhenNoTransferRuns) {
    zel::closePipeWhenIdle(usb, 42);
    EXPECT_EQ(closes(), 1);
    zel::closePipeWhenIdle(usb, -1);  // absent: nothing to close
    EXPECT_EQ(closes(), 1);
}

TEST_F(PipeLifetime, WaitsForTheLastRunningTransfer) {
    std::optional<zel::PipeTransfer> first, second;
    first.emplace();
    second.emplace();
    zel::closePipeWhenIdle(usb, 42);
    zel::closePipeWhenIdle(usb, 43);
    EXPECT_EQ(closes(), 0);
    first.reset();
    EXPECT_EQ(closes(), 0);  // one transfer still runs
    second.reset();
    EXPECT_EQ(closes(), 2);
}

} // namespace
