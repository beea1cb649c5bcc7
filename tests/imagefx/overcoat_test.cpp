// The overcoat plane: random texture from the 4.3BSD generator, 2 x 2 cells,
// the matte pattern (also past its end), and repeatable output.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "imagefx/overcoat.h"
#include "imagefx/test_page.h"

namespace {

using namespace zel::imagefx::test;

constexpr std::uint8_t kLevels[4] = {10, 20, 30, 40};

ImageFxSettings textured(std::uint16_t width, std::uint16_t rows, std::int16_t texture, std::int16_t mode) {
    ImageFxSettings s = plainSettings(width, rows, width);
    s.texture = texture;
    s.textureMode = mode;
    for (int k = 0; k < 4; ++k) s.textureLevels[k] = static_cast<std::int16_t>(0x100 + kLevels[k]);  // low bytes
    return s;
}

std::vector<std::uint32_t> referenceOutputs() {
    std::ifstream in(ZELUSB_TEST_DATA_DIR "/bsd43-random.txt");
    std::string line;
    while (std::getline(in, line) && line.rfind("first_20_outputs:", 0) != 0) {}
    std::getline(in, line);
    std::istringstream numbers(line);
    std::vector<std::uint32_t> outputs;
    for (std::uint32_t n; numbers >> n;) outputs.push_back(n);
    return outputs;
}

std::uint8_t textureLevel(std::uint32_t r, int k) { return kLevels[(r >> (1 + 4 * k)) & 3]; }

// With 2 x 2 cells and an even number of rows the first line holds the first
// texture row: numbers 0 ... 255 of the generator, each level on two dots.
TEST(Overcoat, CellTextureStartsWithTheReferenceGeneratorsFirstOutputs) {
    const ImageFxSettings s = textured(2048, 4, 1, 2);
    const Output out = process(s, randomImage(s, 1));
    const std::vector<std::uint32_t> reference = referenceOutputs();
    ASSERT_EQ(reference.size(), 20u);
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 4; ++k)
            for (int twice = 0; twice < 2; ++twice)
                EXPECT_EQ(out.at(3, 0, 8 * i + 2 * k + twice), textureLevel(reference[i], k)) << "number " << i;
}

// Single dots: the first line shows the second texture row (the first row is
// read twice, and the generator does not step back): numbers 512 ... 1023.
TEST(Overcoat, SingleDotTextureUsesFourLevelsPerNumber) {
    const ImageFxSettings s = textured(2048, 3, 1, 0);
    const Output out = process(s, randomImage(s, 1));
    zel::imagefx::BsdRandom random;
    for (int i = 0; i < 512; ++i) random.next();
    for (int i = 0; i < 512; ++i) {
        const std::uint32_t r = random.next();
        for (int k = 0; k < 4; ++k) ASSERT_EQ(out.at(3, 0, 4 * i + k), textureLevel(r, k)) << "number " << i;
    }
}

// Texture value exactly 1, mode 2: every texture row on two lines (odd row
// count: lines 0-1, 2-3, ...), every level on two dots.
TEST(Overcoat, CellTextureRepeatsRowsOnTwoLinesAndLevelsOnTwoDots) {
    const std::uint16_t rows = 9;
    const ImageFxSettings s = textured(64, rows, 1, 2);
    const Output out = process(s, randomImage(s, 1));
    for (int y = 0; y + 1 < rows; y += 2) {
        const auto first = out.line(3, y), second = out.line(3, y + 1);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin())) << "lines " << y << ", " << y + 1;
        if (y + 2 < rows) {
            const auto next = out.line(3, y + 2);
            EXPECT_FALSE(std::equal(first.begin(), first.end(), next.begin())) << "lines " << y << ", " << y + 2;
        }
        for (int dot = 0; dot < 64; dot += 2) EXPECT_EQ(first[dot], first[dot + 1]) << "line " << y;
    }
}

TEST(Overcoat, TextureValueOtherThanOneDoesNotRepeatLines) {
    const ImageFxSettings s = textured(64, 5, 2, 2);
    const Output out = process(s, randomImage(s, 1));
    for (int y = 0; y + 1 < 5; ++y) {
        const auto a = out.line(3, y), b = out.line(3, y + 1);
        EXPECT_FALSE(std::equal(a.begin(), a.end(), b.begin())) << "lines " << y << ", " << y + 1;
    }
}

// Matte pattern: line y shows pattern row y, inverted. 420 rows of 2000 bytes
// need more than the 818,400 bytes of the pattern: the rows go on from its start.
TEST(Overcoat, MattePatternRowsInvertedAndContinuedPastTheEnd) {
    const std::uint16_t width = 2000, rows = 420;
    ImageFxSettings s = textured(width, rows, 1, 128);
    s.headWidth = 2048;
    const auto pattern = zel::imagefx::findResource("MATTE_IMAGE", "MATTE_IMAGE_CARD");
    ASSERT_LT(pattern.size(), std::size_t{width} * rows);
    const Output out = process(s, randomImage(s, 1));
    const int firstDot = (2048 - width) / 2;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t stored = pattern[(std::size_t{width} * y + x) % pattern.size()];
            ASSERT_EQ(out.at(3, y, firstDot + x), 255 - stored) << "line " << y << " column " << x;
        }
}

TEST(Overcoat, MatteModeWithTextureOffIsTheUniformLevel) {
    ImageFxSettings s = textured(16, 12, 0, 128);
    s.overcoatLevel = 99;
    const Output out = process(s, randomImage(s, 1));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(out.at(3, y, x), 99);
}

// Everything on: random texture, sharpening, thermal model, heat steps. A
// call in between with other settings changes nothing.
TEST(Overcoat, TwoCallsWithTheSameArgumentsGiveTheSameOutput) {
    ImageFxSettings s = textured(300, 40, 1, 0);
    s.headWidth = 320;
    s.sharpening = 1;
    s.thermalModel = 1;
    for (int p = 0; p < 4; ++p) {
        s.kx[p] = s.ky[p] = 32;
        s.threshold[p] = 4;
        s.thermal[p].f[0] = s.thermal[p].f[1] = s.thermal[p].f[2] = 65536;
        s.thermal[p].f[8] = 40;
        s.thermal[p].f[11] = 8000;
        s.thermal[p].f[12] = 2000;
        s.limitFactor[p] = 1;
        s.limitBase[p] = 32768 * 20;
        for (int v = 0; v < 256; ++v) {
            s.heatWeight[p][v] = 512;
            s.risingGain[p][v] = 200;
        }
    }
    const std::vector<std::uint8_t> input = randomImage(s, 3);
    const Output first = process(s, input);
    ImageFxSettings other = textured(64, 30, 1, 2);
    process(other, randomImage(other, 4));
    const Output second = process(s, input);
    EXPECT_EQ(first.values(), second.values());
}

} // namespace
