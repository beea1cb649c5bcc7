// Placing images on a medium: used as they are when the size agrees; turned
// to the medium's orientation; scaled inside on white or to fill and cropped;
// refused when exact placement is asked or when they are far too small.
#include <gtest/gtest.h>

#include "tools/zelprint/fitting.h"

namespace zelprint {
namespace {

RgbImage solid(unsigned w, unsigned h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    RgbImage image(w, h);
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        image.pixels[i] = r;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = b;
    }
    return image;
}

bool isColour(const RgbImage& image, unsigned x, unsigned y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::uint8_t* p = image.at(x, y);
    return p[0] == r && p[1] == g && p[2] == b;
}

TEST(ZelprintFitting, AnImageOfTheMediumsSizeIsUsedAsItIs) {
    RgbImage image = solid(40, 20, 1, 2, 3);
    image.at(7, 9)[0] = 99;
    for (Fit fit : {Fit::Contain, Fit::Cover, Fit::Exact}) {
        const Placed placed = fitToMedium(image, 40, 20, fit);
        EXPECT_EQ(placed.image.pixels, image.pixels);
        EXPECT_TRUE(placed.note.empty());
    }
}

TEST(ZelprintFitting, ContainScalesInsideAndLeavesWhiteMargins) {
    // 100 x 25 on 200 x 100: scaled twice to 200 x 50, centred: rows 25..74.
    const Placed placed = fitToMedium(solid(100, 25, 200, 0, 0), 200, 100, Fit::Contain);
    ASSERT_EQ(placed.image.width, 200u);
    ASSERT_EQ(placed.image.height, 100u);
    EXPECT_EQ(placed.note, "scaled from 100x25 to 200x50");  // the placed size, not the medium's
    for (unsigned x : {0u, 100u, 199u}) {
        EXPECT_TRUE(isColour(placed.image, x, 0, 255, 255, 255));
        EXPECT_TRUE(isColour(placed.image, x, 24, 255, 255, 255));
        EXPECT_TRUE(isColour(placed.image, x, 25, 200, 0, 0));
        EXPECT_TRUE(isColour(placed.image, x, 74, 200, 0, 0));
        EXPECT_TRUE(isColour(placed.image, x, 75, 255, 255, 255));
    }
}

TEST(ZelprintFitting, CoverFillsTheMediumAndCropsTheOverhang) {
    // Left half black, right half white, 200 x 50 on 100 x 100: scaled to
    // 400 x 100, the middle 100 columns stay: columns 0..49 black.
    RgbImage image = solid(200, 50, 255, 255, 255);
    for (unsigned y = 0; y < 50; ++y)
        for (unsigned x = 0; x < 100; ++x) image.at(x, y)[0] = image.at(x, y)[1] = image.at(x, y)[2] = 0;
    const Placed placed = fitToMedium(image, 150, 100, Fit::Cover);
    EXPECT_EQ(placed.note, "scaled and cropped from 200x50 to 400x100");
    EXPECT_TRUE(isColour(placed.image, 0, 50, 0, 0, 0));
    EXPECT_TRUE(isColour(placed.image, 70, 50, 0, 0, 0));
    EXPECT_TRUE(isColour(placed.image, 80, 50, 255, 255, 255));
    EXPECT_TRUE(isColour(placed.image, 149, 99, 255, 255, 255));
}

TEST(ZelprintFitting, APortraitImageIsTurnedForALandscapeMedium) {
    // 50 x 100, top row red: turned clockwise the red row becomes the right
    // column; 100 x 50 then fills 200 x 100 exactly at twice the size.
    RgbImage image = solid(50, 100, 0, 0, 200);
    for (unsigned x = 0; x < 50; ++x) image.at(x, 0)[0] = 255, image.at(x, 0)[2] = 0;
    const Placed placed = fitToMedium(image, 200, 100, Fit::Contain);
    EXPECT_EQ(placed.note, "turned, scaled from 50x100 to 200x100");
    EXPECT_TRUE(isColour(placed.image, 0, 0, 0, 0, 200));
    EXPECT_TRUE(isColour(placed.image, 199, 50, 255, 0, 0));
    EXPECT_TRUE(isColour(placed.image, 100, 99, 0, 0, 200));
}

TEST(ZelprintFitting, ExactRefusesAnotherSizeAndTinyImagesAreRefused) {
    try {
        fitToMedium(solid(1920, 1080, 0, 0, 0), 1844, 1240, Fit::Exact);
        ADD_FAILURE();
    } catch (const FitError& e) {
        EXPECT_STREQ(e.what(), "the image is 1920x1080, the medium takes 1844x1240 (--fit contain or cover would scale it)");
    }
    try {
        fitToMedium(solid(64, 48, 0, 0, 0), 1844, 1240, Fit::Contain);
        ADD_FAILURE();
    } catch (const FitError& e) {
        EXPECT_STREQ(e.what(), "the image is 64x48, too small for the 1844x1240 medium (it would be enlarged 25 times)");
    }
    // An image of the medium's size lying the other way is only turned.
    RgbImage portrait = solid(1240, 1844, 0, 0, 200);
    portrait.at(0, 0)[0] = 255;
    const Placed turned = fitToMedium(portrait, 1844, 1240, Fit::Exact);
    EXPECT_EQ(turned.note, "turned from 1240x1844");
    EXPECT_TRUE(isColour(turned.image, 1843, 0, 255, 0, 200));
    // Up to eight times is still printed.
    EXPECT_NO_THROW(fitToMedium(solid(231, 155, 0, 0, 0), 1844, 1240, Fit::Contain));
}

TEST(ZelprintFitting, ResamplingKeepsFlatColoursAndAveragesWhenShrinking) {
    const RgbImage flat = resample(solid(37, 23, 12, 130, 250), 101, 7);
    for (unsigned y = 0; y < flat.height; ++y)
        for (unsigned x = 0; x < flat.width; ++x) ASSERT_TRUE(isColour(flat, x, y, 12, 130, 250)) << x << "," << y;
    // A one-pixel checkerboard shrunk by 4 becomes an even grey.
    RgbImage board(64, 64, 0);
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            if ((x + y) % 2) board.at(x, y)[0] = board.at(x, y)[1] = board.at(x, y)[2] = 255;
    const RgbImage small = resample(board, 16, 16);
    for (unsigned y = 1; y < 15; ++y)
        for (unsigned x = 1; x < 15; ++x) EXPECT_NEAR(small.at(x, y)[0], 128, 3) << x << "," << y;
}

} // namespace
} // namespace zelprint
