// The unsharp mask against the formulas (clamped coordinates, marks from
// edges, 5 x 5 mean) on images of edge values, for both row kernels.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "reference_adjustment.h"
#include "zelusb/pipeline/unsharp_filter.h"

namespace zel::test {
namespace {

using Kernel = UnsharpFilter::Kernel;

std::vector<Kernel> kernels() {
    std::vector<Kernel> k = {Kernel::Baseline};
    // AVX2 is added only when the processor reports it at run time, so the tests still run
    // elsewhere.
    if (UnsharpFilter::avx2Available()) k.push_back(Kernel::Avx2);
    return k;
}

struct Shape {
    int width;
    int height;
};

class UnsharpOnEdgeValues : public testing::TestWithParam<std::tuple<Shape, int, int>> {};

TEST_P(UnsharpOnEdgeValues, MatchesTheFormulasWithEveryKernel) {
    const auto [shape, threshold, percent] = GetParam();
    // The seed mixes width and threshold, so cases of one shape still differ in content.
    const std::vector<std::uint8_t> image = edgeValueImage(shape.width, shape.height, unsigned(shape.width * 31 + threshold));
    const std::vector<std::uint8_t> expected = referenceUnsharp(image, shape.width, shape.height, threshold, percent);
    UnsharpFilter filter;
    // Every kernel starts from a fresh copy of the same image and must match the same reference.
    for (Kernel k : kernels()) {
        std::vector<std::uint8_t> pixels = image;
        ASSERT_TRUE(filter.run(pixels.data(), std::uint32_t(shape.width), std::uint32_t(shape.height),
                               unsigned(threshold), unsigned(percent), k));
        EXPECT_EQ(expected, pixels) << "kernel " << int(k);
    }
}

// 7 shapes × 6 thresholds × 3 percents = 126 cases; one-pixel rows and columns make every
// neighbour a clamped border, and the thresholds sit at and around the differences that edge
// values can produce.
INSTANTIATE_TEST_SUITE_P(Images, UnsharpOnEdgeValues,
                         testing::Combine(testing::Values(Shape{1, 1}, Shape{1, 6}, Shape{7, 1}, Shape{2, 2},
                                                          Shape{5, 4}, Shape{13, 9}, Shape{40, 3}),
                                          testing::Values(0, 1, 126, 127, 254, 255),
                                          testing::Values(25, 100, 325)));

// Photograph-like content: gentle slopes with noise and a few hard edges,
// wide enough for the vector loops and their tails.
TEST(UnsharpFilter, MatchesTheFormulasOnSlopesWithEveryKernel) {
    // 203 is odd, so no vector width divides the row.
    const int width = 203, height = 17;
    std::vector<std::uint8_t> image(std::size_t(width) * height * 3);
    unsigned state = 12345;
    for (std::size_t i = 0; i < image.size(); ++i) {
        // Linear congruential noise; state >> 28 is 0..15, so the noise spans -8..7 around a slope
        // of x + 3y, with a 90-level step past column 100.
        state = state * 1103515245u + 12345u;
        const int x = int(i / 3 % width), y = int(i / 3 / width);
        image[i] = std::uint8_t(std::clamp(x + 3 * y + int(state >> 28) - 8 + (x > 100 ? 90 : 0), 0, 255));
    }
    UnsharpFilter filter;
    for (int threshold : {0, 5, 20}) {
        const std::vector<std::uint8_t> expected = referenceUnsharp(image, width, height, threshold, 180);
        for (Kernel k : kernels()) {
            std::vector<std::uint8_t> pixels = image;
            ASSERT_TRUE(filter.run(pixels.data(), width, height, unsigned(threshold), 180, k));
            EXPECT_EQ(expected, pixels) << "threshold " << threshold << " kernel " << int(k);
        }
    }
}

TEST(UnsharpFilter, LeavesASmoothGradientUntouchedAtThreshold20) {
    const int width = 64, height = 32;
    std::vector<std::uint8_t> image(std::size_t(width) * height * 3);
    // Neighbours differ by at most 4 across and 8 down (green adds 5 per row), below the threshold
    // of 20, so no pixel is marked and even 325 percent leaves the image unchanged.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                image[(std::size_t(y) * width + x) * 3 + c] = std::uint8_t(std::min(255, 4 * x + 20 * (c == 1) * y / 4 + 3 * y));
    UnsharpFilter filter;
    for (Kernel k : kernels()) {
        std::vector<std::uint8_t> pixels = image;
        ASSERT_TRUE(filter.run(pixels.data(), width, height, 20, 325, k));
        EXPECT_EQ(image, pixels);
    }
}

TEST(UnsharpFilter, AmountIsPercentIn256ths) {
    EXPECT_EQ(64, UnsharpFilter::amount(25));
    EXPECT_EQ(256, UnsharpFilter::amount(100));
    EXPECT_EQ(832, UnsharpFilter::amount(325));
    // 51 × 256 / 100 = 130.56, floored to 130.
    EXPECT_EQ(130, UnsharpFilter::amount(51));
}

TEST(UnsharpFilter, KeepsItsBuffersAcrossWidths) {
    UnsharpFilter filter;
    // Widths shrink and grow again up to 8192, so buffers sized by an earlier run must adapt.
    for (int width : {30, 4, 30, 8192}) {
        const std::vector<std::uint8_t> image = edgeValueImage(width, 3, unsigned(width));
        std::vector<std::uint8_t> pixels = image;
        // No kernel is passed here, so the default kernel is tested.
        ASSERT_TRUE(filter.run(pixels.data(), std::uint32_t(width), 3, 10, 150));
        ASSERT_EQ(referenceUnsharp(image, width, 3, 10, 150), pixels) << "width " << width;
    }
}

TEST(UnsharpFilter, RefusesRowsWiderThanItsBuffers) {
    UnsharpFilter filter;
    // One pixel past the 8192 handled above; run must refuse rather than write.
    std::vector<std::uint8_t> pixels(8193 * 3, 7);
    EXPECT_FALSE(filter.run(pixels.data(), 8193, 1, 0, 100));
}

} // namespace
} // namespace zel::test
