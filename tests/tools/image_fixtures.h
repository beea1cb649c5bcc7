// Small image files for the zelprint tests, written with libpng and libjpeg
// in the forms photographs and screenshots come in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::test {

// PNG of colour type (PNG_COLOR_TYPE_*) and bit depth; samples holds the
// rows without filter bytes (16-bit samples big-endian, as PNG stores them).
// A palette image takes `palette` as R,G,B triples.
void writePng(const std::string& path, unsigned width, unsigned height, int colourType, int bitDepth,
              const std::vector<std::uint8_t>& samples, const std::vector<std::uint8_t>& palette = {},
              bool interlaced = false);

// JPEG of 1 (grey), 3 (RGB) or 4 (CMYK) components, quality 95.
void writeJpeg(const std::string& path, unsigned width, unsigned height, int components,
               const std::vector<std::uint8_t>& samples);

void writeText(const std::string& path, const std::string& text);

} // namespace zel::test
