// ImageAvrCalc: the truncated mean of each of three planes.
#include <gtest/gtest.h>

#include <vector>

#include "imagefx.h"

namespace {

// The planes follow one another, four bytes each. Plane 0 sums to 4, and 4/4 = 1. Plane 2 sums to
// 10, and 10/4 is cut to 2.
TEST(ImageAvrCalc, TwoByTwoExample) {
    const unsigned char image[12] = {0, 0, 0, 4, 255, 255, 255, 255, 1, 2, 3, 4};
    unsigned char mean[3] = {9, 9, 9};
    EXPECT_EQ(ImageAvrCalc(image, 2, 2, mean), 0);
    EXPECT_EQ(mean[0], 1);
    EXPECT_EQ(mean[1], 255);
    EXPECT_EQ(mean[2], 2);
}

// A null image is passed, so a zero-area call must write zero means without reading.
TEST(ImageAvrCalc, NoPixelsGivesZeroMeansWithoutReadingTheImage) {
    for (const auto& [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        unsigned char mean[3] = {9, 9, 9};
        EXPECT_EQ(ImageAvrCalc(nullptr, width, height, mean), 0);
        EXPECT_EQ(mean[0], 0);
        EXPECT_EQ(mean[1], 0);
        EXPECT_EQ(mean[2], 0);
    }
}

// A refused call returns -1 and leaves the means unchanged.
TEST(ImageAvrCalc, MissingBuffersAreRefused) {
    const unsigned char image[3] = {1, 2, 3};
    unsigned char mean[3] = {9, 9, 9};
    EXPECT_EQ(ImageAvrCalc(image, 1, 1, nullptr), -1);
    EXPECT_EQ(ImageAvrCalc(nullptr, 1, 1, mean), -1);
    EXPECT_EQ(mean[0], 9);
}

// 4200 x 4200 bytes of 255 sum to more than 2^32: a 32-bit sum would wrap.
TEST(ImageAvrCalc, SumsOfLargePlanesDoNotWrap) {
    // 17,640,000 bytes of 255 sum to 4,498,200,000, which is above 2^32 = 4,294,967,296.
    const std::size_t n = 4200 * 4200;
    std::vector<unsigned char> image(3 * n, 255);
    // The middle plane is set apart at 7, so swapped or mixed planes show.
    std::fill(image.begin() + n, image.begin() + 2 * n, 7);
    unsigned char mean[3] = {};
    EXPECT_EQ(ImageAvrCalc(image.data(), 4200, 4200, mean), 0);
    EXPECT_EQ(mean[0], 255);
    EXPECT_EQ(mean[1], 7);
    EXPECT_EQ(mean[2], 255);
}

} // namespace
