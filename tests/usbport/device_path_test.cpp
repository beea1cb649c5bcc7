/*
 * Tests of devicePath, which builds a device path from vendor id, product id and serial, and of
 * pathSerial, which rewrites a serial for use in that path.
 */
#include "usbport/device_path.h"

#include <gtest/gtest.h>

namespace zel::usbport {
namespace {

TEST(DevicePath, IdsSitAtFixedPositionsInLowerCaseHex) {
    const std::string path = devicePath(0xABCD, 0x00EF, "SN1");
    EXPECT_EQ(path, "\\\\?\\usb#vid_abcd&pid_00ef#SN1#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}");
    // The prefix up to "vid_" is 12 characters, and "abcd&pid_" moves the product id to offset 21.
    EXPECT_EQ(path.substr(12, 4), "abcd");
    EXPECT_EQ(path.substr(21, 4), "00ef");
}

TEST(DevicePath, SerialIsMadeSafeForThePath) {
    struct Case {
        std::string serial;
        std::string expected;
    };
    // An empty serial becomes "0", each byte of non-ASCII text becomes its own '_' (two for each
    // 'é'), and a long serial is cut to kMaxSerialLength.
    const Case cases[] = {
        {"ABC-12_3.x", "ABC-12_3.x"},
        {"", "0"},
        {"a#b\\c d", "a_b_c_d"},      // '#' and '\' would break the fields
        {"\xc3\xa9t\xc3\xa9", "__t__"},  // bytes of non-ASCII text
        {std::string(200, 'S'), std::string(kMaxSerialLength, 'S')},
    };
    for (const Case& c : cases) EXPECT_EQ(pathSerial(c.serial), c.expected) << c.serial;
    // Even a 500-character serial is cut enough to keep the path under 260, the size of the name
    // buffers below.
    EXPECT_LT(devicePath(0xFFFF, 0xFFFF, std::string(500, 'x')).size(), 260u);
}

} // namespace
} // namespace zel::usbport
