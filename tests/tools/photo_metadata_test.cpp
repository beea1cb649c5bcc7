// What cameras and editors put around the pixels: EXIF orientation (JPEG
// APP1, PNG eXIf) turns the image upright unless turned off; embedded colour
// profiles (JPEG APP2, PNG iCCP, sRGB, gAMA/cHRM and cICP chunks) bring the
// pixels into sRGB, or into the source profile given with --icc.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <png.h>

#include <cmath>
#include <cstring>

#include "image_fixtures.h"
#include "support/temp_dir.h"
#include "tools/zelprint/image_file.h"

namespace zelprint::photo_tests {
using namespace zelprint;
namespace {

using zel::test::ImageExtras;
using zel::test::TempDir;

const std::string kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const std::string kProPhoto = "/usr/share/color/icc/colord/ProPhotoRGB.icc";

std::vector<std::uint8_t> pixel(const RgbImage& image, unsigned x, unsigned y) {
    return {image.at(x, y)[0], image.at(x, y)[1], image.at(x, y)[2]};
}

// A 3 x 2 image whose six pixels differ: (x, y) holds (40x+1, 100y+2, 7).
std::vector<std::uint8_t> sixPixels() {
    std::vector<std::uint8_t> rgb;
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 3; ++x) rgb.insert(rgb.end(), {std::uint8_t(40 * x + 1), std::uint8_t(100 * y + 2), 7});
    return rgb;
}

std::vector<std::uint8_t> stored(unsigned x, unsigned y) { return {std::uint8_t(40 * x + 1), std::uint8_t(100 * y + 2), 7}; }

struct Turn {
    int orientation;
    unsigned width, height;  // upright
    // Upright pixel (0,0) and (1,0) as stored pixels.
    unsigned x0, y0, x1, y1;
};

TEST(ZelprintPhotoMetadata, ExifOrientationTurnsTheImageUpright) {
    const Turn cases[] = {
        {1, 3, 2, 0, 0, 1, 0}, {2, 3, 2, 2, 0, 1, 0}, {3, 3, 2, 2, 1, 1, 1}, {4, 3, 2, 0, 1, 1, 1},
        {5, 2, 3, 0, 0, 0, 1}, {6, 2, 3, 0, 1, 0, 0}, {7, 2, 3, 2, 1, 2, 0}, {8, 2, 3, 2, 0, 2, 1},
    };
    TempDir dir;
    for (const Turn& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string path = dir / ("o" + std::to_string(c.orientation) + ".png");
        zel::test::writePng(path, 3, 2, PNG_COLOR_TYPE_RGB, 8, sixPixels(), {}, false, ImageExtras::oriented(c.orientation));
        const RgbImage image = loadImage(path);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        EXPECT_EQ(pixel(image, 0, 0), stored(c.x0, c.y0));
        EXPECT_EQ(pixel(image, 1, 0), stored(c.x1, c.y1));
        // Turned off, the stored pixels come as they are.
        ReadOptions asStored;
        asStored.autoOrient = false;
        const RgbImage plain = loadImage(path, asStored);
        EXPECT_EQ(plain.width, 3u);
        EXPECT_EQ(pixel(plain, 1, 0), stored(1, 0));
    }
}

TEST(ZelprintPhotoMetadata, JpegOrientationSixIsAPortraitPhotoStoredLandscape) {
    // 64 x 32 stored, left half red, right half blue; orientation 6 (turn
    // clockwise): 32 x 64 upright, red on top.
    std::vector<std::uint8_t> rgb;
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 64; ++x) rgb.insert(rgb.end(), {std::uint8_t(x < 32 ? 220 : 0), 0, std::uint8_t(x < 32 ? 0 : 220)});
    TempDir dir;
    zel::test::writeJpeg(dir / "portrait.jpg", 64, 32, 3, rgb, ImageExtras::oriented(6));
    const RgbImage image = loadImage(dir / "portrait.jpg");
    ASSERT_EQ(image.width, 32u);
    ASSERT_EQ(image.height, 64u);
    EXPECT_GT(image.at(16, 8)[0], 200);
    EXPECT_GT(image.at(16, 56)[2], 200);
}

// Cover on a square medium keeps the middle of a long photo: decoded at half
// size and only the middle columns, turned by its orientation first.
TEST(ZelprintPhotoMetadata, CoverDecodesTheMiddleOfTheUprightPhoto) {
    TempDir dir;
    std::vector<std::uint8_t> wide, tall;  // red then blue, along the long side
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 256; ++x) wide.insert(wide.end(), {std::uint8_t(x < 128 ? 220 : 0), 0, std::uint8_t(x < 128 ? 0 : 220)});
    for (unsigned y = 0; y < 256; ++y)
        for (unsigned x = 0; x < 64; ++x) tall.insert(tall.end(), {std::uint8_t(y < 128 ? 220 : 0), 0, std::uint8_t(y < 128 ? 0 : 220)});
    zel::test::writeJpeg(dir / "wide.jpg", 256, 64, 3, wide);
    // Stored standing, red on top; turned clockwise red is on the right.
    zel::test::writeJpeg(dir / "tall.jpg", 64, 256, 3, tall, ImageExtras::oriented(6));
    struct Case {
        const char* name;
        int leftRed;  // 1: red on the left, 0: blue on the left
    } cases[] = {{"wide.jpg", 1}, {"tall.jpg", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageFile file(dir / c.name, {});
        EXPECT_EQ(file.width(), 256u);
        const Placed placed = file.place(32, 32, Fit::Cover);
        ASSERT_EQ(placed.image.width, 32u);
        EXPECT_EQ(placed.note, "scaled and cropped from 256x64 to 128x32");
        const std::uint8_t* left = placed.image.at(4, 16);
        const std::uint8_t* right = placed.image.at(27, 16);
        EXPECT_GT(c.leftRed ? left[0] : left[2], 200);
        EXPECT_GT(c.leftRed ? right[2] : right[0], 200);
    }
}

// The sRGB value of an RGB pixel in the colour space of `profile`, as
// LittleCMS converts it (perceptual).
std::vector<std::uint8_t> toSrgb(const std::string& profile, std::vector<std::uint8_t> rgb) {
    cmsHPROFILE from = cmsOpenProfileFromFile(profile.c_str(), "r");
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_RGB_8, to, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::vector<std::uint8_t> out(3);
    cmsDoTransform(t, rgb.data(), out.data(), 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    return out;
}

void expectNear(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want, int tolerance) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i;
}

std::vector<std::uint8_t> solid(unsigned w, unsigned h, std::vector<std::uint8_t> rgb) {
    std::vector<std::uint8_t> out;
    for (unsigned i = 0; i < w * h; ++i) out.insert(out.end(), rgb.begin(), rgb.end());
    return out;
}

TEST(ZelprintPhotoMetadata, EmbeddedProfilesBringThePixelsIntoSrgb) {
    TempDir dir;
    const std::vector<std::uint8_t> green = {40, 200, 60};
    const auto adobe = zel::test::readBytes(kAdobeRgb);
    const auto prophoto = zel::test::readBytes(kProPhoto);
    zel::test::writePng(dir / "adobe.png", 4, 4, PNG_COLOR_TYPE_RGB, 8, solid(4, 4, green), {}, false,
                        ImageExtras::withProfile(adobe));
    zel::test::writePng(dir / "prophoto.png", 4, 4, PNG_COLOR_TYPE_RGB, 8, solid(4, 4, green), {}, false,
                        ImageExtras::withProfile(prophoto));
    zel::test::writeJpeg(dir / "adobe.jpg", 16, 16, 3, solid(16, 16, green), ImageExtras::withProfile(adobe));
    expectNear(pixel(loadImage(dir / "adobe.png"), 1, 1), toSrgb(kAdobeRgb, green), 1);
    expectNear(pixel(loadImage(dir / "prophoto.png"), 1, 1), toSrgb(kProPhoto, green), 1);
    const RgbImage jpeg = loadImage(dir / "adobe.jpg");
    const std::vector<std::uint8_t> decoded = pixel(jpeg, 8, 8);
    expectNear(decoded, toSrgb(kAdobeRgb, green), 4);  // the JPEG's own rounding on top
    EXPECT_GT(std::abs(decoded[0] - 40) + std::abs(decoded[2] - 60), 20) << "converted, not taken as sRGB";

    // With a source profile given (--icc), that profile is the common space:
    // an Adobe RGB image stays as it is, an untagged one is taken to be in it.
    ReadOptions toAdobe;
    toAdobe.sourceProfile = kAdobeRgb;
    expectNear(pixel(loadImage(dir / "adobe.png", toAdobe), 1, 1), green, 1);
    zel::test::writePng(dir / "plain.png", 2, 2, PNG_COLOR_TYPE_RGB, 8, solid(2, 2, green));
    EXPECT_EQ(pixel(loadImage(dir / "plain.png", toAdobe), 0, 0), green);
}

// A cICP chunk (colour primaries, transfer function, matrix 0, full range).
void addCicp(void* png, void* info, png_byte primaries, png_byte transfer) {
    png_unknown_chunk chunk{};
    std::memcpy(chunk.name, "cICP", 5);
    png_byte data[4] = {primaries, transfer, 0, 1};
    chunk.data = data;
    chunk.size = 4;
    chunk.location = PNG_HAVE_IHDR;
    png_set_keep_unknown_chunks(png_structp(png), PNG_HANDLE_CHUNK_ALWAYS, reinterpret_cast<png_const_bytep>("cICP"), 1);
    png_set_unknown_chunks(png_structp(png), png_infop(info), &chunk, 1);  // copies the data
}

TEST(ZelprintPhotoMetadata, PngColourChunksAsPngDefinesThem) {
    TempDir dir;
    const std::vector<std::uint8_t> grey = {128, 128, 128};
    // Linear light (gamma 1.0): 128 is about 188 in sRGB.
    zel::test::writePng(dir / "linear.png", 2, 2, PNG_COLOR_TYPE_RGB, 8, solid(2, 2, grey), {}, false, {},
                        [](void* png, void* info) { png_set_gAMA_fixed(png_structp(png), png_infop(info), 100000); });
    // cICP: BT.709 primaries, linear transfer (8), full range. It comes
    // before an iCCP chunk: with sRGB's code points (1, 13) beside an Adobe
    // RGB profile nothing changes.
    zel::test::writePng(dir / "cicp.png", 2, 2, PNG_COLOR_TYPE_RGB, 8, solid(2, 2, grey), {}, false, {},
                        [](void* png, void* info) { addCicp(png, info, 1, 8); });
    zel::test::writePng(dir / "cicp-srgb.png", 2, 2, PNG_COLOR_TYPE_RGB, 8, solid(2, 2, grey), {}, false,
                        ImageExtras::withProfile(zel::test::readBytes(kAdobeRgb)),
                        [](void* png, void* info) { addCicp(png, info, 1, 13); });
    zel::test::writePng(dir / "srgb.png", 2, 2, PNG_COLOR_TYPE_RGB, 8, solid(2, 2, grey), {}, false, {},
                        [](void* png, void* info) {
                            png_set_sRGB_gAMA_and_cHRM(png_structp(png), png_infop(info), PNG_sRGB_INTENT_PERCEPTUAL);
                        });
    // gAMA 1/2.2 without chromaticities: what sRGB encoders write; unchanged.
    zel::test::writePng(dir / "gamma22.png", 2, 2, PNG_COLOR_TYPE_RGB, 8, solid(2, 2, grey), {}, false, {},
                        [](void* png, void* info) { png_set_gAMA_fixed(png_structp(png), png_infop(info), 45455); });
    expectNear(pixel(loadImage(dir / "linear.png"), 0, 0), {188, 188, 188}, 1);
    expectNear(pixel(loadImage(dir / "cicp.png"), 0, 0), {188, 188, 188}, 1);
    EXPECT_EQ(pixel(loadImage(dir / "cicp-srgb.png"), 0, 0), grey);
    EXPECT_EQ(pixel(loadImage(dir / "srgb.png"), 0, 0), grey);
    EXPECT_EQ(pixel(loadImage(dir / "gamma22.png"), 0, 0), grey);
}

TEST(ZelprintPhotoMetadata, DamagedJpegIsRefusedUnlessAllowed) {
    TempDir dir;
    std::vector<std::uint8_t> rgb;
    for (unsigned i = 0; i < 64 * 64; ++i) rgb.insert(rgb.end(), {std::uint8_t(i * 7), std::uint8_t(i / 64 * 3), 90});
    zel::test::writeJpeg(dir / "whole.jpg", 64, 64, 3, rgb);
    auto bytes = zel::test::readBytes(dir / "whole.jpg");
    bytes.resize(bytes.size() * 6 / 10);
    zel::test::writeText(dir / "cut.jpg", std::string(bytes.begin(), bytes.end()));
    try {
        loadImage(dir / "cut.jpg");
        ADD_FAILURE() << "a truncated JPEG was accepted";
    } catch (const ImageError& e) {
        EXPECT_STREQ(e.what(), "the JPEG image is damaged: Premature end of JPEG file");
    }
    ReadOptions allow;
    allow.allowDamaged = true;
    const RgbImage partial = loadImage(dir / "cut.jpg", allow);
    EXPECT_EQ(partial.width, 64u);
    EXPECT_EQ(partial.height, 64u);
}

TEST(ZelprintPhotoMetadata, OtherFormatsAreRead) {
    TempDir dir;
    std::vector<std::uint8_t> rgb;
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 24; ++x) rgb.insert(rgb.end(), {std::uint8_t(x * 10), std::uint8_t(y * 15), 100});
    zel::test::writeTiff(dir / "photo.tif", 24, 16, rgb);
    zel::test::writeWebp(dir / "photo.webp", 24, 16, rgb);
    for (const char* name : {"photo.tif", "photo.webp"}) {
        SCOPED_TRACE(name);
        const RgbImage image = loadImage(dir / name);
        ASSERT_EQ(image.width, 24u);
        ASSERT_EQ(image.height, 16u);
        EXPECT_EQ(image.pixels, rgb);
    }
    zel::test::writeTiff(dir / "adobe.tif", 24, 16, solid(24, 16, {40, 200, 60}),
                         ImageExtras::withProfile(zel::test::readBytes(kAdobeRgb)));
    expectNear(pixel(loadImage(dir / "adobe.tif"), 3, 3), toSrgb(kAdobeRgb, {40, 200, 60}), 1);
    if (zel::test::writeHeif(dir / "photo.heic", 64, 48, solid(64, 48, {200, 120, 40}))) {
        const RgbImage image = loadImage(dir / "photo.heic");
        ASSERT_EQ(image.width, 64u);
        ASSERT_EQ(image.height, 48u);
        expectNear(pixel(image, 30, 20), {200, 120, 40}, 8);
    }
}

TEST(ZelprintPhotoMetadata, CmykJpegGoesThroughACmykProfile) {
    TempDir dir;
    // No ink is paper white; full cyan is a blue-green with little red. The
    // samples are stored inverted (255 no ink), as editors write CMYK JPEGs
    // with an Adobe marker.
    std::vector<std::uint8_t> cmyk;
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x)
            cmyk.insert(cmyk.end(), {std::uint8_t(x < 8 ? 255 : 0), 255, 255, 255});
    zel::test::writeJpeg(dir / "cmyk.jpg", 16, 16, 4, cmyk);
    const RgbImage image = loadImage(dir / "cmyk.jpg");
    ASSERT_EQ(image.width, 16u);
    for (int c = 0; c < 3; ++c) EXPECT_GT(image.at(2, 8)[c], 235);
    EXPECT_LT(image.at(13, 8)[0], 100);
    EXPECT_GT(image.at(13, 8)[2], 150);
}

} // namespace
} // namespace zelprint::photo_tests
