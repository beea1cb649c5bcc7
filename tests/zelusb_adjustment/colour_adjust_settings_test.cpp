// The settings block: big-endian fields, the range checks of the in-memory
// variant, and the settings file (no range checks, short and missing files).
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "support/temp_dir.h"
#include "zelusb/pipeline/colour_adjust_settings.h"

namespace zel::test {
namespace {

using Bytes = std::array<std::uint8_t, 16>;

// Mark, ICC on, intent 2, tone on, gamma 2.20, steps 5 -3 -20 20 1 -1,
// unsharp on, 150 %, threshold 7.
constexpr Bytes kValid = {0x10, 1, 2, 1, 0x00, 0xDC, 5, 0xFD, 0xEC, 20, 1, 0xFF, 1, 0x00, 0x96, 7};

// Big-endian 0x00DC gives gamma 220 and 0x0096 gives 150 %; the signed bytes 0xFD, 0xEC and 0xFF
// give -3, -20 and -1.
void expectValidFields(const ColourAdjustSettings& s) {
    EXPECT_EQ(0x10, s.formatMark);
    EXPECT_TRUE(s.iccOn());
    EXPECT_EQ(2, s.intent);
    EXPECT_TRUE(s.toneOn());
    EXPECT_EQ(220, s.gamma100);
    EXPECT_EQ(5, s.brightness);
    EXPECT_EQ(-3, s.contrast);
    EXPECT_EQ(-20, s.saturation);
    EXPECT_EQ(20, s.redGamma);
    EXPECT_EQ(1, s.greenGamma);
    EXPECT_EQ(-1, s.blueGamma);
    EXPECT_TRUE(s.unsharpOn());
    EXPECT_EQ(150, s.unsharpPercent);
    EXPECT_EQ(7, s.unsharpThreshold);
}

TEST(SettingsFromMemory, DecodesEveryField) {
    ColourAdjustSettings s;
    EXPECT_EQ(0, decodeColourAdjustSettings(kValid.data(), s));
    expectValidFields(s);
}

// Value 2 in the ICC, tone and unsharp switch bytes is still accepted with result 0 but switches
// none of them on.
TEST(SettingsFromMemory, OnlyTheValueOneSwitchesAStepOn) {
    Bytes b = kValid;
    b[1] = b[3] = b[12] = 2;
    ColourAdjustSettings s;
    EXPECT_EQ(0, decodeColourAdjustSettings(b.data(), s));
    EXPECT_FALSE(s.iccOn());
    EXPECT_FALSE(s.toneOn());
    EXPECT_FALSE(s.unsharpOn());
}

// Names one field, the bytes written at its offset into kValid, and the result expected, 0 or
// 1006.
struct RangeCase {
    const char* what;
    std::size_t offset;
    std::vector<std::uint8_t> value;
    std::uint16_t expected;
};

class SettingsRange : public testing::TestWithParam<RangeCase> {};

// Only the bytes at the case's offset are overwritten, so every other field stays valid and any
// refusal comes from the field under test.
TEST_P(SettingsRange, IsCheckedAtBothEnds) {
    Bytes b = kValid;
    std::copy(GetParam().value.begin(), GetParam().value.end(), b.begin() + std::ptrdiff_t(GetParam().offset));
    ColourAdjustSettings s;
    EXPECT_EQ(GetParam().expected, decodeColourAdjustSettings(b.data(), s)) << GetParam().what;
}

// Shown bounds: mark 0x10; gamma 30 to 300; the tone and channel steps -20 to 20; unsharp amount
// 25 to 325; threshold up to 20; one step past an end gives 1006.
INSTANTIATE_TEST_SUITE_P(
    Fields, SettingsRange,
    testing::Values(RangeCase{"mark 0x11", 0, {0x11}, 1006}, RangeCase{"gamma 29", 4, {0x00, 0x1D}, 1006},
                    RangeCase{"gamma 30", 4, {0x00, 0x1E}, 0}, RangeCase{"gamma 300", 4, {0x01, 0x2C}, 0},
                    RangeCase{"gamma 301", 4, {0x01, 0x2D}, 1006}, RangeCase{"brightness -21", 6, {0xEB}, 1006},
                    RangeCase{"contrast 21", 7, {21}, 1006}, RangeCase{"saturation -21", 8, {0xEB}, 1006},
                    RangeCase{"red 21", 9, {21}, 1006}, RangeCase{"green -21", 10, {0xEB}, 1006},
                    RangeCase{"blue 21", 11, {21}, 1006}, RangeCase{"blue -20", 11, {0xEC}, 0},
                    RangeCase{"amount 24", 13, {0x00, 24}, 1006}, RangeCase{"amount 25", 13, {0x00, 25}, 0},
                    RangeCase{"amount 325", 13, {0x01, 0x45}, 0}, RangeCase{"amount 326", 13, {0x01, 0x46}, 1006},
                    RangeCase{"threshold 20", 15, {20}, 0}, RangeCase{"threshold 21", 15, {21}, 1006}),
    [](const testing::TestParamInfo<RangeCase>& test) {
        // Test names may only hold letters, digits and underscores, so "brightness -21" becomes
        // "brightness_m21".
        std::string name = test.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '-', 'm');
        return name;
    });

// A null block gives 1006, the same result as an out-of-range field.
TEST(SettingsFromMemory, NullPointerIsRefused) {
    ColourAdjustSettings s;
    EXPECT_EQ(1006, decodeColourAdjustSettings(nullptr, s));
}

class SettingsFile : public testing::Test {
protected:
    // Writes the bytes to settings.bin in the temporary directory and returns its path; each call
    // replaces the same file.
    std::string write(const std::vector<std::uint8_t>& bytes) {
        const std::string path = dir_ / "settings.bin";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path;
    }
    TempDir dir_;
};

// The file variant accepts gamma 29 and brightness -128, which the in-memory variant refuses, and
// ignores the 17th byte.
TEST_F(SettingsFile, IsReadWithoutRangeChecks) {
    std::vector<std::uint8_t> bytes(kValid.begin(), kValid.end());
    bytes[5] = 0x1D;   // gamma 29
    bytes[6] = 0x80;   // brightness -128
    bytes.push_back(9);  // further bytes are not read
    ColourAdjustSettings s;
    EXPECT_EQ(0, readColourAdjustSettings(write(bytes).c_str(), s));
    EXPECT_EQ(29, s.gamma100);
    EXPECT_EQ(-128, s.brightness);
    EXPECT_EQ(7, s.unsharpThreshold);
}

// Five bytes hold the mark, the three switch bytes and half of gamma; the whole fields are taken,
// while gamma and everything after it keep the caller's values, and the result is 1005.
TEST_F(SettingsFile, ShortFileKeepsTheWholeFieldsItHolds) {
    ColourAdjustSettings s;
    s.gamma100 = 555;
    s.brightness = 9;
    EXPECT_EQ(1005, readColourAdjustSettings(write({0x10, 1, 2, 1, 0x00}).c_str(), s));
    EXPECT_TRUE(s.iccOn());
    EXPECT_TRUE(s.toneOn());
    EXPECT_EQ(555, s.gamma100);  // only one of its two bytes was there
    EXPECT_EQ(9, s.brightness);
}

// A file of zero bytes counts as short, giving 1005.
TEST_F(SettingsFile, EmptyFileIsShort) {
    ColourAdjustSettings s;
    EXPECT_EQ(1005, readColourAdjustSettings(write({}).c_str(), s));
}

// Mark 0x0F gives 1006, and the tone switch on in the file's byte is not set on the struct.
TEST_F(SettingsFile, WrongMarkIsRefused) {
    std::vector<std::uint8_t> bytes(kValid.begin(), kValid.end());
    bytes[0] = 0x0F;
    ColourAdjustSettings s;
    EXPECT_EQ(1006, readColourAdjustSettings(write(bytes).c_str(), s));
    EXPECT_FALSE(s.toneOn());
}

// A path that does not exist and a null path both give 1005.
TEST_F(SettingsFile, MissingFileOrNullPathCannotBeOpened) {
    ColourAdjustSettings s;
    EXPECT_EQ(1005, readColourAdjustSettings((dir_ / "absent.bin").c_str(), s));
    EXPECT_EQ(1005, readColourAdjustSettings(nullptr, s));
}

} // namespace
} // namespace zel::test
