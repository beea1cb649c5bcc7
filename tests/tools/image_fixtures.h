// Small image files for the zelprint tests, written with libpng, libjpeg,
// libtiff, libwebp and libheif in the forms photographs and screenshots come
// in, with the metadata cameras add (EXIF orientation, ICC profiles).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zel::test {

// Metadata written into an image file where its format has a place for it.
struct ImageExtras {
    int orientation = 0;              // EXIF orientation 1..8; 0: no EXIF block
    std::vector<std::uint8_t> icc;    // an embedded ICC profile; empty: none
    bool progressive = false;         // JPEG only

    static ImageExtras oriented(int orientation, std::vector<std::uint8_t> icc = {}) {
        ImageExtras extras;
        extras.orientation = orientation;
        extras.icc = std::move(icc);
        return extras;
    }
    static ImageExtras withProfile(std::vector<std::uint8_t> icc) { return oriented(0, std::move(icc)); }
};

// PNG of colour type (PNG_COLOR_TYPE_*) and bit depth; samples holds the
// rows without filter bytes (16-bit samples big-endian, as PNG stores them).
// A palette image takes `palette` as R,G,B triples. `chunks` runs after the
// header is set, to add colour chunks (gAMA, sRGB, cHRM) or unknown ones.
void writePng(const std::string& path, unsigned width, unsigned height, int colourType, int bitDepth,
              const std::vector<std::uint8_t>& samples, const std::vector<std::uint8_t>& palette = {},
              bool interlaced = false, const ImageExtras& extras = {},
              const std::function<void(void* png, void* info)>& chunks = {});

// JPEG of 1 (grey), 3 (RGB) or 4 (CMYK) components, quality 95.
void writeJpeg(const std::string& path, unsigned width, unsigned height, int components,
               const std::vector<std::uint8_t>& samples, const ImageExtras& extras = {});

// A large RGB JPEG written row by row (quality 75): `row` fills the RGB
// samples of row y; the whole image is never in memory.
void writeJpegRows(const std::string& path, unsigned width, unsigned height,
                   const std::function<void(unsigned y, std::uint8_t* rgb)>& row);

// 8-bit RGB TIFF (deflate), WebP (lossless) and HEIF files. HEIF is lossy,
// AV1 where libheif has it (its HEVC encoder, x265, keeps an allocation to
// the end of the process, which the leak checker reports); writeHeif
// returns false when libheif has no encoder here.
void writeTiff(const std::string& path, unsigned width, unsigned height, const std::vector<std::uint8_t>& rgb,
               const ImageExtras& extras = {});
void writeWebp(const std::string& path, unsigned width, unsigned height, const std::vector<std::uint8_t>& rgb);
bool writeHeif(const std::string& path, unsigned width, unsigned height, const std::vector<std::uint8_t>& rgb);

// The EXIF block of an APP1 marker or a PNG eXIf chunk ("Exif\0\0" first
// only in the marker) carrying one orientation tag.
std::vector<std::uint8_t> exifOrientation(int orientation, bool markerPrefix);

void writeText(const std::string& path, const std::string& text);
std::vector<std::uint8_t> readBytes(const std::string& path);

// The samples of a JPEG as libjpeg gives them in RGB, nothing else applied.
std::vector<std::uint8_t> decodeJpegRgb(const std::string& path, unsigned& width, unsigned& height);

} // namespace zel::test
