// The layout of the decoded header: each field from its bytes of the file,
// big-endian to host order.
#include <gtest/gtest.h>

#include "colorxform/profile_header.h"

namespace colorxform {
namespace {

// Each byte holds its own index, so every decoded value shows exactly which bytes it came from and
// in what order; for example, the size 0x00010203 is bytes 0 to 3 read big-endian.
TEST(ProfileHeader, DecodesEveryFieldFromItsBytes) {
    unsigned char raw[kHeaderSize];
    for (std::size_t i = 0; i < kHeaderSize; ++i) raw[i] = static_cast<unsigned char>(i);
    const SDKCMProfileHeader h = decodeProfileHeader(raw);
    EXPECT_EQ(0x00010203u, h.size);
    EXPECT_EQ(0x04050607u, h.cmm);
    EXPECT_EQ(0x08090A0Bu, h.version);
    EXPECT_EQ(0x0C0D0E0Fu, h.device_class);
    EXPECT_EQ(0x10111213u, h.colour_space);
    EXPECT_EQ(0x14151617u, h.pcs);
    EXPECT_EQ(0x1819u, h.date[0]);
    EXPECT_EQ(0x2223u, h.date[5]);
    EXPECT_EQ(0x24252627u, h.magic);
    EXPECT_EQ(0x28292A2Bu, h.platform);
    EXPECT_EQ(0x2C2D2E2Fu, h.flags);
    EXPECT_EQ(0x30313233u, h.manufacturer);
    EXPECT_EQ(0x34353637u, h.model);
    // The attributes field is eight bytes, 56 to 63, read as one 64-bit value.
    EXPECT_EQ(0x38393A3B3C3D3E3Full, h.attributes);
    EXPECT_EQ(0x40414243u, h.rendering_intent);
    EXPECT_EQ(0x44454647, h.illuminant[0]);
    EXPECT_EQ(0x4C4D4E4F, h.illuminant[2]);
    EXPECT_EQ(0x50515253u, h.creator);
    // The profile ID and the reserved bytes are copied byte for byte: bytes 84 to 99, then 100 to
    // 127.
    EXPECT_EQ(84, h.profile_id[0]);
    EXPECT_EQ(99, h.profile_id[15]);
    EXPECT_EQ(100, h.reserved[0]);
    EXPECT_EQ(127, h.reserved[27]);
}

TEST(ProfileHeader, NegativeIlluminantKeepsItsSign) {
    unsigned char raw[kHeaderSize] = {};
    // Bytes 68 to 71 are FF FF 80 00, which read as a signed 32-bit value give -32768.
    raw[68] = 0xFF;
    raw[69] = 0xFF;
    raw[70] = 0x80;
    const SDKCMProfileHeader h = decodeProfileHeader(raw);
    EXPECT_EQ(-32768, h.illuminant[0]);
}

} // namespace
} // namespace colorxform
