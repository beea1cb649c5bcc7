// Every build of the line kernels this processor runs gives the output of the
// portable one, bit for bit: page-like records (sharpening in 16-bit and in
// 32-bit lanes, thermal model, heat steps, every overcoat) and random records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "imagefx/engine.h"
#include "imagefx/line_kernels.h"
#include "imagefx/page_record.h"
#include "imagefx/test_page.h"

namespace {

using namespace zel::imagefx;
using test::randomSettings;

std::vector<short> run(const LineKernels& kernels, const ImageFxSettings& s, const std::vector<std::uint8_t>& image) {
    auto engine = std::make_unique<ImageEngine>(kernels);
    // Four output planes of headWidth values per row, against three input planes of width bytes
    // each.
    std::vector<short> output(4 * std::size_t{s.rows} * s.headWidth);
    engine->process(image.data(), output.data(), s);
    return output;
}

// A photo-like image: smooth gradients with a little noise, some black.
std::vector<std::uint8_t> smoothImage(const ImageFxSettings& s, std::mt19937& random) {
    // Planes are filled in order, rows within a plane, then columns.
    std::vector<std::uint8_t> image(3 * std::size_t{s.rows} * s.width);
    std::size_t i = 0;
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < s.rows; ++y)
            for (int x = 0; x < s.width; ++x) {
                const double base = 128 + 127 * std::sin(0.01 * x * (p + 1)) * std::cos(0.02 * y);
                // Noise runs from −4 to +4 around the gradient, and clamping keeps the value
                // within 0 to 255.
                const int v = static_cast<int>(base) + static_cast<int>(random() % 9) - 4;
                // Columns with x % 97 below 3 form black stripes of three columns every 97
                // columns.
                image[i++] = static_cast<std::uint8_t>(x % 97 < 3 ? 0 : std::clamp(v, 0, 255));
            }
    return image;
}

struct PageCase {
    const char* name;
    std::uint16_t kx, ky, threshold;
    std::int16_t xOffset;
    std::uint16_t width;
    std::int16_t texture, textureMode;
};

// Page settings: sharpening, thermal model, heat steps that climb, the overcoat.
ImageFxSettings pageSetup(const PageCase& c) {
    ImageFxSettings s = test::pageRecord(c.width, 40, 2048, c.xOffset);
    s.texture = c.texture;
    s.textureMode = c.textureMode;
    for (int p = 0; p < 4; ++p) {
        for (int v = 0; v < 256; ++v) {
            // Every table depends on the plane p as well as the level v, so a kernel that read the
            // wrong plane's table would change the output.
            s.energy[p][v] = static_cast<std::uint16_t>(4 * v + p);
            s.heatWeight[p][v] = static_cast<std::uint16_t>(64 + 200 * v);
            s.risingGain[p][v] = static_cast<std::int16_t>(300 + v);
            // For levels below 150 the falling gain is negative, and from 150 on it is zero or
            // positive.
            s.fallingGain[p][v] = static_cast<std::int16_t>(-150 + v);
        }
        s.textureLevels[p] = static_cast<std::int16_t>(60 * p + 20);
        s.kx[p] = c.kx;
        s.ky[p] = c.ky;
        s.threshold[p] = c.threshold;
    }
    return s;
}

// The cases cover both sharpening widths by their weights, zero, negative and positive x offsets,
// and widths from 333 to 2100.
const PageCase kPages[] = {
    {"16-bit sharpening, matte", 32, 24, 4, 0, 1844, 1, IMAGEFX_TEXTURE_MATTE},
    {"16-bit limit KX + KY = 64", 40, 24, 300, 0, 1844, 1, IMAGEFX_TEXTURE_MATTE},
    {"32-bit sharpening, 2x2 cells", 300, 90, 12, -37, 2100, 1, IMAGEFX_TEXTURE_CELLS_2X2},
    {"wide KX, random texture", 65535, 1, 65535, 91, 1999, 2, 0},
    {"narrow image, uniform overcoat", 8, 56, 9, 5, 333, 0, 0},
};

TEST(LineKernelVariants, EveryBuildThisProcessorRunsIsListedPortableFirst) {
    const auto variants = supportedLineKernels();
    ASSERT_FALSE(variants.empty());
    // The portable build comes first and is the one every other build is measured against. The
    // build that lineKernels() returns must be one of those listed.
    EXPECT_EQ(variants.front(), &portableLineKernels());
    EXPECT_NE(std::find(variants.begin(), variants.end(), &lineKernels()), variants.end());
}

TEST(LineKernelVariants, PagesMatchThePortableBuild) {
    // One generator serves all pages in turn, so each page gets a different image while every run
    // sees the same images.
    std::mt19937 random(31);
    for (const PageCase& page : kPages) {
        SCOPED_TRACE(page.name);
        const ImageFxSettings s = pageSetup(page);
        const std::vector<std::uint8_t> image = smoothImage(s, random);
        // Each image runs once through every listed build, the portable build included.
        const std::vector<short> expected = run(portableLineKernels(), s, image);
        for (const LineKernels* kernels : supportedLineKernels()) {
            SCOPED_TRACE(kernels->name);
            EXPECT_EQ(run(*kernels, s, image), expected);
        }
    }
}

TEST(LineKernelVariants, RandomRecordsMatchThePortableBuild) {
    std::mt19937 random(20261216);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        // The random record is drawn from the same generator that later draws the smooth image, so
        // the record and image sequence is fixed by the seed.
        ImageFxSettings s = randomSettings(random);
        if (i % 3 == 0)  // small weights: the 16-bit sharpening lanes
            for (int p = 0; p < 4; ++p) {
                s.kx[p] = static_cast<std::uint16_t>(random() % 40);
                s.ky[p] = static_cast<std::uint16_t>(random() % 25);
                s.threshold[p] = static_cast<std::uint16_t>(random() % 300);
            }
        // Odd records get smooth images, and even records get random images seeded with the record
        // number.
        const std::vector<std::uint8_t> image =
            i % 2 ? smoothImage(s, random) : test::randomImage(s, static_cast<std::uint32_t>(i));
        const std::vector<short> expected = run(portableLineKernels(), s, image);
        for (const LineKernels* kernels : supportedLineKernels())
            EXPECT_EQ(run(*kernels, s, image), expected) << kernels->name;
    }
}

} // namespace
