// Reading images for zelprint: the PNG forms (RGB, grey, grey with alpha,
// RGBA, palette, 16-bit) and JPEG (colour, grey) become 8-bit RGB; files that
// are missing, empty, damaged or of another kind give a clear reason.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "image_fixtures.h"
#include "support/temp_dir.h"
#include "tools/zelprint/image_file.h"

namespace zelprint {
namespace {

using zel::test::TempDir;

// Copies the first three bytes that image.at gives for (x, y) into a vector, so EXPECT_EQ compares
// a whole pixel with a braced list and prints all three channels when it fails.
std::vector<std::uint8_t> pixel(const RgbImage& image, unsigned x, unsigned y) {
    return {image.at(x, y)[0], image.at(x, y)[1], image.at(x, y)[2]};
}

// One PNG form to load: colour type and bit depth go to libpng unchanged, samples fill a 2 x 1
// image, and palette is used only by the palette form.
struct PngCase {
    const char* name;
    int colourType;
    int bitDepth;
    std::vector<std::uint8_t> samples;  // 2 x 1 pixels
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> first, second;  // expected RGB of the two pixels
};

TEST(ZelprintImageFile, PngFormsBecomeEightBitRgb) {
    // In rgb16 each pixel is three big-endian 16-bit samples, so 0xFFFF, 0x0000 and 0x8080 must
    // come out as 255, 0 and 128. In palette the indices 1 and 0 pick the second triple (0,255,0)
    // and then the first (0,0,255). In rgba the second pixel is blue with alpha 0 and comes out
    // white.
    const PngCase cases[] = {
        {"rgb", PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 200, 100, 0}, {}, {10, 20, 30}, {200, 100, 0}},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, {0, 128}, {}, {0, 0, 0}, {128, 128, 128}},
        // Fully transparent is paper white; opaque keeps its colour.
        {"grey-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0, 0, 50, 255}, {}, {255, 255, 255}, {50, 50, 50}},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, {255, 0, 0, 255, 0, 0, 255, 0}, {}, {255, 0, 0}, {255, 255, 255}},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {0, 0, 255, 0, 255, 0}, {0, 255, 0}, {0, 0, 255}},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, {0xFF, 0xFF, 0, 0, 0x80, 0x80, 0, 0, 0, 0, 0xFF, 0xFF}, {}, {255, 0, 128},
         {0, 0, 255}},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16, {0, 0, 0xFF, 0xFF}, {}, {0, 0, 0}, {255, 255, 255}},
    };
    TempDir dir;
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".png");
        zel::test::writePng(path, 2, 1, c.colourType, c.bitDepth, c.samples, c.palette);
        const RgbImage image = loadImage(path);
        // These are asserts because pixel() reads at (1, 0). Six bytes means three per pixel, so
        // no alpha or second 16-bit byte remains.
        ASSERT_EQ(image.width, 2u);
        ASSERT_EQ(image.height, 1u);
        ASSERT_EQ(image.pixels.size(), 6u);
        EXPECT_EQ(pixel(image, 0, 0), c.first);
        EXPECT_EQ(pixel(image, 1, 0), c.second);
    }
}

TEST(ZelprintImageFile, JpegColourAndGreyBecomeRgb) {
    TempDir dir;
    std::vector<std::uint8_t> colour;
    for (int i = 0; i < 16 * 8; ++i) colour.insert(colour.end(), {200, 40, 40});
    zel::test::writeJpeg(dir / "red.jpg", 16, 8, 3, colour);
    const RgbImage red = loadImage(dir / "red.jpg");
    ASSERT_EQ(red.width, 16u);
    ASSERT_EQ(red.height, 8u);
    // JPEG is lossy, hence a tolerance of 4 on a flat colour.
    EXPECT_NEAR(red.at(5, 5)[0], 200, 4);
    EXPECT_NEAR(red.at(5, 5)[1], 40, 4);
    EXPECT_NEAR(red.at(5, 5)[2], 40, 4);

    zel::test::writeJpeg(dir / "grey.jpeg", 8, 8, 1, std::vector<std::uint8_t>(64, 90));
    const RgbImage grey = loadImage(dir / "grey.jpeg");
    // A one-component JPEG still gives three bytes per pixel, and equal red and blue show the grey
    // went into every channel.
    EXPECT_EQ(grey.pixels.size(), 8u * 8 * 3);
    EXPECT_NEAR(grey.at(3, 3)[0], 90, 2);
    EXPECT_EQ(grey.at(3, 3)[0], grey.at(3, 3)[2]);
}

TEST(ZelprintImageFile, InterlacedPngIsReadWhole) {
    TempDir dir;
    std::vector<std::uint8_t> samples;
    // Every pixel differs, (x*20, y*25, 7), and 11 x 9 is not a multiple of the 8 x 8 Adam7 block,
    // so a misplaced or missing pass breaks the exact comparison; (10, 8) holds (200, 200, 7).
    for (unsigned y = 0; y < 9; ++y)
        for (unsigned x = 0; x < 11; ++x) samples.insert(samples.end(), {std::uint8_t(x * 20), std::uint8_t(y * 25), 7});
    zel::test::writePng(dir / "adam7.png", 11, 9, PNG_COLOR_TYPE_RGB, 8, samples, {}, true);
    const RgbImage image = loadImage(dir / "adam7.png");
    EXPECT_EQ(image.pixels, samples);
}

TEST(ZelprintImageFile, TheKindComesFromTheContentNotTheName) {
    TempDir dir;
    // PNG bytes under a .jpg name; getting (1, 2, 3) back shows the file was read as PNG.
    zel::test::writePng(dir / "actually-png.jpg", 1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3});
    EXPECT_EQ(pixel(loadImage(dir / "actually-png.jpg"), 0, 0), (std::vector<std::uint8_t>{1, 2, 3}));
}

// Returns the text of the ImageError that loadImage throws, or "loaded" when nothing is thrown, so
// a file that loads by mistake fails the comparison with a readable value.
std::string failure(const std::string& path) {
    try {
        loadImage(path);
    } catch (const ImageError& e) {
        return e.what();
    }
    return "loaded";
}

TEST(ZelprintImageFile, UnusableFilesSayWhy) {
    TempDir dir;
    zel::test::writeText(dir / "notes.txt", "hello");
    zel::test::writeText(dir / "empty.png", "");
    // A GIF signature with a few header bytes: an image kind, but not one the loader takes.
    zel::test::writeText(dir / "anim.gif", "GIF89a\x01\x00\x01\x00");
    zel::test::writePng(dir / "whole.png", 64, 64, PNG_COLOR_TYPE_RGB, 8, std::vector<std::uint8_t>(64 * 64 * 3, 7));
    const auto whole = std::filesystem::file_size(dir / "whole.png");
    std::filesystem::copy_file(dir / "whole.png", dir / "cut.png");
    // Half of a 64 x 64 PNG keeps the signature and header but loses image data, so it is taken as
    // PNG and fails while decoding.
    std::filesystem::resize_file(dir / "cut.png", whole / 2);
    std::vector<std::uint8_t> rgb(32 * 32 * 3, 100);
    zel::test::writeJpeg(dir / "whole.jpg", 32, 32, 3, rgb);
    std::filesystem::copy_file(dir / "whole.jpg", dir / "cut.jpg");
    std::filesystem::resize_file(dir / "cut.jpg", 40);

    EXPECT_EQ(failure(dir / "missing.png"), "cannot open: No such file or directory");
    EXPECT_EQ(failure(dir / "notes.txt"), "not a PNG, JPEG, TIFF, WebP or HEIF image");
    EXPECT_EQ(failure(dir / "anim.gif"), "not a PNG, JPEG, TIFF, WebP or HEIF image");
    EXPECT_EQ(failure(dir / "empty.png"), "the file is empty (or a directory)");
    // A directory gets the same message as an empty file.
    EXPECT_EQ(failure(dir.path()), "the file is empty (or a directory)");
    // Only the start of the message is fixed; the library's own detail may follow it.
    EXPECT_NE(failure(dir / "cut.png").find("the PNG image is damaged"), std::string::npos);
    EXPECT_NE(failure(dir / "cut.jpg").find("the JPEG image cannot be read"), std::string::npos);
}

TEST(ZelprintImageFile, HugeImagesAreRefusedBeforeDecoding) {
    TempDir dir;
    zel::test::writePng(dir / "small.png", 1, 1, PNG_COLOR_TYPE_RGB, 8, {0, 0, 0});
    std::string bytes;
    {
        std::ifstream in(dir / "small.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Declare 40000 x 10000 pixels in the header chunk (width and height
    // big-endian from byte 16) and mend the chunk's CRC (bytes 29 to 32).
    const unsigned char size[8] = {0, 0, 0x9C, 0x40, 0, 0, 0x27, 0x10};
    bytes.replace(16, 8, reinterpret_cast<const char*>(size), 8);
    // The CRC covers chunk type and data: 4 + 13 bytes from byte 12, where "IHDR" starts.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    // Stored big-endian: byte 29 takes crc >> 24 and byte 32 takes crc >> 0.
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    zel::test::writeText(dir / "huge.png", bytes);
    // 40000 x 10000 is 400 million pixels, over the limit. The file holds one pixel of data, so
    // this message, not a damage message, shows the size is judged from the header.
    EXPECT_EQ(failure(dir / "huge.png"), "the image is too large (40000x10000 pixels; at most 300 million)");
}

} // namespace
} // namespace zelprint
