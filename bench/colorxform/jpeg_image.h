// Decoding a JPEG file into 8-bit interleaved RGB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace colorxform::bench {

struct RgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width x height x 3
};

// Throws std::runtime_error when the file cannot be read or decoded.
RgbImage readJpeg(const std::string& path);

} // namespace colorxform::bench
