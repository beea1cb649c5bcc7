// An image as zelprint hands it to the library: 8 bits per channel, R G B
// interleaved, rows top to bottom without padding.
#pragma once

#include <cstdint>
#include <vector>

namespace zelprint {

struct RgbImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3 bytes

    RgbImage() = default;
    RgbImage(unsigned w, unsigned h, std::uint8_t fill = 0xFF)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3, fill) {}
    std::uint8_t* at(unsigned x, unsigned y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
    const std::uint8_t* at(unsigned x, unsigned y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
};

} // namespace zelprint
