/*
 * Unit tests of deliverDeviceId, which reports a device ID's size and copies its text into a
 * caller's buffer. Each test fills the buffer with 'x' or passes null, then checks the result, the
 * size left behind and which bytes changed.
 */
#include "usbport/device_id_reply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zel::usbport {
namespace {

const std::string kId = "MFG:ZEL;MDL:Test;CLS:PRINTER;";

// The size goes in as 5 and comes back as the 29-byte kId plus 3, which is 32, whatever it held
// before.
TEST(DeviceIdReply, WithoutBufferReportsLengthPlusThreeOnly) {
    int size = 5;
    EXPECT_TRUE(deliverDeviceId(kId, nullptr, &size));
    EXPECT_EQ(size, static_cast<int>(kId.size()) + 3);
}

TEST(DeviceIdReply, CopiesTextAndNulWhenItFits) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    // That leaves room for the 29 text bytes and the NUL, yet the size comes back as 32, not 30.
    int size = static_cast<int>(kId.size()) + 1;  // exactly enough
    EXPECT_TRUE(deliverDeviceId(kId, buffer, &size));
    EXPECT_STREQ(buffer, kId.c_str());
    EXPECT_EQ(size, static_cast<int>(kId.size()) + 3);
    EXPECT_EQ(buffer[kId.size() + 1], 'x');  // nothing beyond the NUL
}

TEST(DeviceIdReply, TooSmallBufferFailsAndWritesNothing) {
    // A room of 29 holds the text but not its NUL, so it is refused like 0, -1 and 1, and the size
    // keeps the caller's value.
    for (int room : {0, -1, 1, static_cast<int>(kId.size())}) {
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        int size = room;
        EXPECT_FALSE(deliverDeviceId(kId, buffer, &size)) << room;
        EXPECT_EQ(size, room);
        EXPECT_EQ(buffer[0], 'x');
    }
}

TEST(DeviceIdReply, TextEndsAtItsFirstNul) {
    int size = 0;
    // Only "AB" counts, so the size is 2 plus 3.
    EXPECT_TRUE(deliverDeviceId(std::string("AB\0CD", 5), nullptr, &size));
    EXPECT_EQ(size, 5);
}

TEST(DeviceIdReply, NullSizeFails) {
    char buffer[64];
    EXPECT_FALSE(deliverDeviceId(kId, buffer, nullptr));
    EXPECT_FALSE(deliverDeviceId(kId, nullptr, nullptr));
}

} // namespace
} // namespace zel::usbport
