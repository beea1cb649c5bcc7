// Reading the images zelprint prints: PNG through libpng, JPEG through
// libjpeg, each turned into 8-bit RGB (grey, palette, alpha over white paper,
// 16-bit channels). The kind is told by the file's first bytes, not its name.
#pragma once

#include <stdexcept>
#include <string>

#include "tools/zelprint/rgb_image.h"

namespace zelprint {

// A file that cannot be printed; the text names the reason, without the path.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Images above this many pixels are refused before they are decoded.
inline constexpr unsigned long long kMaxImagePixels = 100'000'000ULL;

RgbImage loadImage(const std::string& path);

} // namespace zelprint
