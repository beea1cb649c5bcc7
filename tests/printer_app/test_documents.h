// Documents the printer application tests print: photos (JPEG, PNG) of a
// pattern or one colour, and PDF files of solid-coloured pages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::test {

// A photo-like pattern (gradients with fine detail) that `seed` varies.
void writePatternJpeg(const std::string& path, unsigned width, unsigned height, int seed);
void writePatternPng(const std::string& path, unsigned width, unsigned height, int seed);
// A JPEG of one colour.
void writeSolidJpeg(const std::string& path, unsigned width, unsigned height, std::array<std::uint8_t, 3> rgb);
// A one-page 8-bit grey raster (as CUPS sends a page its user asked to print
// in grey) of `width` x `height` pixels at 300 dpi, a gradient across:
// PWG raster, or Apple raster ("W8") when `apple`.
void writeGreyRaster(const std::string& path, unsigned width, unsigned height, bool apple);
// A PDF with one page per colour, each page `widthPt` x `heightPt` points
// filled with its colour.
void writeColourPdf(const std::string& path, const std::vector<std::array<std::uint8_t, 3>>& pages, int widthPt,
                    int heightPt);

} // namespace zel::test
