/*
 * Checks the text parsers for sysfs data: hex USB ids, two-digit interface classes, lpN node
 * numbers, DEVNAME lines turned into node paths below a device root, and a device ID reply whose
 * big-endian length field counts its own two bytes.
 */
#include "usbport/backends/usblp/sysfs_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::usbport::usblp {
namespace {

TEST(SysfsText, UsbIds) {
    struct Case {
        const char* text;
        std::optional<std::uint16_t> value;
    };
    // Accepted: one to four hex digits of either case, with trailing space or newline; "1\n" gives
    // 1. Rejected: empty text, five digits, a non-hex digit, a sign or a 0x prefix.
    const Case cases[] = {
        {"04b8\n", 0x04b8}, {"ABCD", 0xabcd}, {"1209 \n", 0x1209}, {"1\n", 0x0001},
        {"", std::nullopt}, {"\n", std::nullopt}, {"12345\n", std::nullopt}, {"12g4\n", std::nullopt},
        {"-123", std::nullopt}, {"0x12", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseUsbId(c.text), c.value) << c.text;
}

TEST(SysfsText, InterfaceClass) {
    EXPECT_EQ(parseInterfaceClass("07\n"), 7u);
    EXPECT_EQ(parseInterfaceClass("ff\n"), 0xffu);
    EXPECT_EQ(parseInterfaceClass("007\n"), std::nullopt);
    EXPECT_EQ(parseInterfaceClass("x7\n"), std::nullopt);
}

TEST(SysfsText, LpNumbers) {
    EXPECT_EQ(parseLpNumber("lp0"), 0u);
    EXPECT_EQ(parseLpNumber("lp15"), 15u);
    for (const char* name : {"lp", "lpx", "lp1a", "hiddev0", "xlp1", "LP1", "lp123456789"})
        EXPECT_EQ(parseLpNumber(name), std::nullopt) << name;
}

TEST(SysfsText, NodeFromUevent) {
    EXPECT_EQ(nodeFromUevent("MAJOR=180\nMINOR=0\nDEVNAME=usb/lp0\n"), "/dev/usb/lp0");
    EXPECT_EQ(nodeFromUevent("DEVNAME=usb/lp3"), "/dev/usb/lp3");
    EXPECT_EQ(nodeFromUevent("DEVNAME=usb/lp3", "/tmp/fake-dev"), "/tmp/fake-dev/usb/lp3");
    // A missing, empty, absolute or ".."-climbing DEVNAME gives nullopt, so the node never leaves
    // the device root.
    EXPECT_EQ(nodeFromUevent("MAJOR=180\n"), std::nullopt);
    EXPECT_EQ(nodeFromUevent("DEVNAME=\n"), std::nullopt);
    EXPECT_EQ(nodeFromUevent("DEVNAME=/etc/passwd\n"), std::nullopt);
    EXPECT_EQ(nodeFromUevent("DEVNAME=usb/../../etc/passwd\n"), std::nullopt);
}

// Builds a size-byte reply: the length field's high byte, then its low byte, then text truncated
// to fit, then zeros. For example, field 22 with size 10 gives 0, 22 and the first 8 characters.
std::vector<std::uint8_t> reply(std::size_t lengthField, const std::string& text, std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    bytes[0] = static_cast<std::uint8_t>(lengthField >> 8);
    bytes[1] = static_cast<std::uint8_t>(lengthField);
    for (std::size_t i = 0; i < text.size() && i + 2 < size; ++i) bytes[i + 2] = static_cast<std::uint8_t>(text[i]);
    return bytes;
}

TEST(SysfsText, DeviceIdReplyCountsItsOwnLengthBytes) {
    const std::string id = "MFG:ZEL;CLS:PRINTER;";
    struct Case {
        std::size_t lengthField;
        std::string text;
        std::size_t size;
        std::string expected;
    };
    // id is 20 characters. A field of 22 covers it exactly, and 18 keeps 16 characters. Size 10
    // leaves room for only 8. 0x1000 runs past the text, so parsing stops at the zero. Fields 0
    // and 1 are shorter than the length bytes themselves and give "".
    const Case cases[] = {
        {id.size() + 2, id, 64, id},
        {id.size() + 2 - 4, id, 64, id.substr(0, id.size() - 4)},  // the length field rules
        {id.size() + 2, id, 10, id.substr(0, 8)},                  // never past the reply
        {0x1000, id, 64, id},                                      // stops at the NUL after the text
        {0, id, 64, ""},
        {1, id, 64, ""},
    };
    for (const Case& c : cases) {
        const auto bytes = reply(c.lengthField, c.text, c.size);
        EXPECT_EQ(deviceIdFromReply(bytes.data(), bytes.size()), c.expected) << c.lengthField;
    }
    EXPECT_EQ(deviceIdFromReply(nullptr, 10), "");
}

} // namespace
} // namespace zel::usbport::usblp
