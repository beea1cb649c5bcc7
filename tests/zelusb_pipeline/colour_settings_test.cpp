// Gamma curves, gamma files, the sharpening kernel and its file, and the
// channel tables.
#include <gtest/gtest.h>

#include <fstream>

#include "pipeline_fixtures.h"
#include "support/temp_dir.h"
#include "zelusb/pipeline/channel_tables.h"
#include "zelusb/pipeline/gamma_curve.h"
#include "zelusb/pipeline/mtf_kernel.h"

namespace {

using zel::test::Bytes;
using zel::test::TempDir;

// The file is written as raw bytes and overwritten if it exists. The path is returned as a string
// for the C-string readers.
std::string writeFile(const TempDir& dir, const std::string& name, const std::string& content) {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

TEST(GammaCurve, GivesTheDocumentedValues) {
    struct Case {
        std::uint16_t gamma;
        std::uint8_t expected[7];
    };
    // The seven indices cover both ends and the middle of the table.
    const int at[7] = {0, 1, 64, 128, 200, 254, 255};
    // The gamma values are integers. The test below shows that 100 gives the identity, so 220
    // darkens and 45 brightens the middle values (128 maps to 55 and 186).
    for (const Case& c : {Case{220, {0, 0, 12, 55, 149, 252, 255}}, Case{45, {0, 21, 136, 186, 228, 254, 255}}}) {
        std::uint8_t r[256], g[256], b[256];
        zel::makeGammaCurve(c.gamma, r, g, b);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(r[at[i]], c.expected[i]) << "gamma " << c.gamma << " index " << at[i];
            // The three tables always come out equal.
            EXPECT_EQ(g[at[i]], r[at[i]]);
            EXPECT_EQ(b[at[i]], r[at[i]]);
        }
    }
}

TEST(GammaCurve, ZeroIsWhiteOneIsIdentityAndNullTablesAreSkipped) {
    std::uint8_t t[256];
    // Only t is written, and a gamma of 0 fills it with 255.
    zel::makeGammaCurve(0, nullptr, t, nullptr);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], 255);
    zel::makeGammaCurve(100, t, nullptr, nullptr);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);
}

TEST(GammaFile, ReadsThreeTablesAndRefusesShortFiles) {
    TempDir dir;
    // Only the first 768 bytes are read, as r, g and b in that order. The last 32 bytes are
    // ignored.
    Bytes content = zel::test::randomBytes(800, 3);
    const std::string full = writeFile(dir, "full", std::string(content.begin(), content.end()));
    std::uint8_t r[256], g[256], b[256];
    ASSERT_EQ(zel::readGammaFile(full.c_str(), r, g, b), 0);
    EXPECT_TRUE(std::equal(r, r + 256, content.begin()));
    EXPECT_TRUE(std::equal(g, g + 256, content.begin() + 256));
    EXPECT_TRUE(std::equal(b, b + 256, content.begin() + 512));
    // A null table is skipped instead of refused.
    EXPECT_EQ(zel::readGammaFile(full.c_str(), r, nullptr, b), 0);

    // 767 bytes is one short of three full tables.
    const std::string shortFile = writeFile(dir, "short", std::string(767, 'x'));
    EXPECT_EQ(zel::readGammaFile(shortFile.c_str(), r, g, b), 1005);
    EXPECT_EQ(zel::readGammaFile((dir / "missing").c_str(), r, g, b), 1005);
    EXPECT_EQ(zel::readGammaFile(nullptr, r, g, b), 1005);
}

TEST(MtfKernel, IdentityLeavesSharpeningOffAnythingElseTurnsItOn) {
    zel::MtfKernel k;
    // A default kernel is off, with no coefficients marked.
    EXPECT_FALSE(k.enabled());
    EXPECT_EQ(k.mask(), 0u);

    const std::int32_t identity[9] = {0, 0, 0, 0, 100, 0, 0, 0, 0};
    k.set(identity);
    EXPECT_FALSE(k.enabled());
    // The mask has one bit for each nonzero coefficient, indexed 0..8. The centre at index 4 gives
    // 0x10, yet the identity alone does not enable sharpening.
    EXPECT_EQ(k.mask(), 0x10u);

    const std::int32_t cross[9] = {0, -5, 0, 0, 100, 0, 0, 0, 0};
    k.set(cross);
    EXPECT_TRUE(k.enabled());
    // The coefficient at index 1 adds 0x02 to the centre's 0x10.
    EXPECT_EQ(k.mask(), 0x12u);
    EXPECT_FALSE(k.usesCorners());
    EXPECT_EQ(k.coefficients()[1], -5);

    const std::int32_t corner[9] = {-10, 0, 0, 0, 120, 0, 0, 0, 0};
    k.set(corner);
    // A nonzero value at index 0, a corner, sets usesCorners.
    EXPECT_TRUE(k.usesCorners());

    k.set(nullptr);
    EXPECT_FALSE(k.enabled());
    EXPECT_EQ(k.coefficients(), zel::MtfKernel::kIdentity);
    // Unlike setting the identity explicitly, which gives a mask of 0x10, a null reset gives a
    // mask of 0.
    EXPECT_EQ(k.mask(), 0u);
}

TEST(MtfFile, ParsesIntegersBetweenAnySeparators) {
    TempDir dir;
    struct Case {
        const char* text;
        std::array<std::int32_t, 9> expected;
    };
    // 4294967297 is 2^32 + 1, so it wraps to 1. In "1-2", the token is 1-2 and its value is 1, so
    // the ten numbers fill only nine slots and 10 is the ninth.
    const Case cases[] = {
        {"0 -10 0, -10 140 -10, 0 -10 0", {0, -10, 0, -10, 140, -10, 0, -10, 0}},
        {"k=1;k=+2\n3\r\n4x5y6z7w8v9", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // A token runs over digits and signs; its value stops at the first
        // non-digit after the sign.
        {"1-2 3 4 5 6 7 8 9 10", {1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"- -7 +x 1 2 3 4 5 6", {0, -7, 0, 1, 2, 3, 4, 5, 6}},
        // Values wrap at 32 bits instead of overflowing.
        {"4294967297 -1 0 0 0 0 0 0 0", {1, -1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string path = writeFile(dir, "k.txt", c.text);
        // k is zeroed so that a slot the reader leaves unfilled shows up.
        std::int32_t k[9] = {};
        ASSERT_EQ(zel::readMtfFile(path.c_str(), k), 0) << c.text;
        EXPECT_TRUE(std::equal(k, k + 9, c.expected.begin())) << c.text;
    }
}

TEST(MtfFile, FewerThanNineIntegersFailAfterFillingWhatWasRead) {
    TempDir dir;
    std::int32_t k[9];
    // 77 marks the slots that the reader does not write.
    std::fill(k, k + 9, 77);
    const std::string eight = writeFile(dir, "eight", "1 2 3 4 5 6 7 8");
    EXPECT_EQ(zel::readMtfFile(eight.c_str(), k), 1005);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(k[j], j + 1);
    EXPECT_EQ(k[8], 77);

    // A 0xFF byte ends the data for good.
    const std::string stopped = writeFile(dir, "ff", "1 2 3 4\xff 5 6 7 8 9");
    EXPECT_EQ(zel::readMtfFile(stopped.c_str(), k), 1005);
    // Only 1, 2, 3 and 4 are read before the 0xFF byte, so the call fails with four slots filled.
    EXPECT_EQ(k[3], 4);

    EXPECT_EQ(zel::readMtfFile((dir / "missing").c_str(), k), 1005);
}

TEST(MtfFile, LongTokensAreCutAt255Characters) {
    TempDir dir;
    // 255 characters of token ("-" and 254 zeros), then "5" starts the next.
    std::string text = "-" + std::string(254, '0') + "5 1 2 3 4 5 6 7 8";
    const std::string path = writeFile(dir, "long", text);
    std::int32_t k[9];
    ASSERT_EQ(zel::readMtfFile(path.c_str(), k), 0);
    // Minus zero gives 0. The cut at 255 characters makes "5" the next value, and 1..7 fill the
    // rest, so 8 is never read.
    EXPECT_EQ(k[0], 0);
    EXPECT_EQ(k[1], 5);
    EXPECT_EQ(k[8], 7);
}

TEST(MtfFile, NoFilterToFillIsAParameterError) {
    TempDir dir;
    const std::string nine = writeFile(dir, "nine", "1 2 3 4 5 6 7 8 9");
    // A null output is refused before the path is looked at. The null path case returns 1006
    // rather than the identity.
    EXPECT_EQ(zel::readMtfFile(nine.c_str(), nullptr), 1006);
    EXPECT_EQ(zel::readMtfFile(nullptr, nullptr), 1006);
}

TEST(MtfFile, NullPathGivesTheIdentity) {
    std::int32_t k[9];
    std::fill(k, k + 9, 5);
    ASSERT_EQ(zel::readMtfFile(nullptr, k), 0);
    // A null path with an output succeeds and gives the identity kernel, whatever k held before.
    EXPECT_TRUE(std::equal(k, k + 9, zel::MtfKernel::kIdentity.begin()));
}

TEST(ChannelTables, AreActiveOnlyWhenOneDiffersFromIdentity) {
    zel::ChannelTables t;
    EXPECT_FALSE(t.active());
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
    // Tables equal to the identity do not make the set active, and null channels are left out.
    t.assign(nullptr, table, nullptr);
    EXPECT_FALSE(t.active());
    table[200] = 3;
    t.assign(nullptr, nullptr, table);
    EXPECT_TRUE(t.active());
    // Index 2 is the third channel, the one given last to assign.
    EXPECT_EQ(t[2][200], 3);
    t.reset();
    EXPECT_FALSE(t.active());
}

// Each channel table flips a different bit (^1, ^2, ^4), so the output shows which table touched
// which byte.
TEST(ChannelTables, ApplyPutsSwappedPixelsIntoRgbOrderOnce) {
    std::uint8_t r[256], g[256], b[256];
    for (int i = 0; i < 256; ++i) {
        r[i] = static_cast<std::uint8_t>(i ^ 0x01);
        g[i] = static_cast<std::uint8_t>(i ^ 0x02);
        b[i] = static_cast<std::uint8_t>(i ^ 0x04);
    }
    zel::ChannelTables t;
    t.assign(r, g, b);
    Bytes px = {10, 20, 30, 40, 50, 60};
    Bytes plain = px;
    t.apply(plain.data(), 2, false);
    EXPECT_EQ(plain, (Bytes{10 ^ 1, 20 ^ 2, 30 ^ 4, 40 ^ 1, 50 ^ 2, 60 ^ 4}));
    Bytes swapped = px;  // B, G, R
    t.apply(swapped.data(), 2, true);
    // With swap set, the pixel is read as B, G, R and written in R, G, B order before the tables
    // are applied: 30 goes through the r table. Each pixel is swapped only once.
    EXPECT_EQ(swapped, (Bytes{30 ^ 1, 20 ^ 2, 10 ^ 4, 60 ^ 1, 50 ^ 2, 40 ^ 4}));
}

} // namespace
