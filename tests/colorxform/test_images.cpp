#include "test_images.h"

#include <random>

namespace colorxform::test {

std::vector<std::uint8_t> mixedImage(std::size_t count, unsigned bytes) {
    std::mt19937 random(20240611);
    std::vector<std::uint8_t> palette(40 * bytes);
    for (std::uint8_t& b : palette) b = static_cast<std::uint8_t>(random());

    std::vector<std::uint8_t> image;
    image.reserve(count * bytes);
    for (unsigned corner = 0; corner < 8 && image.size() < count * bytes; ++corner)
        for (unsigned c = 0; c < bytes; ++c) image.push_back((corner >> (c % 3)) & 1 ? 255 : 0);
    while (image.size() < count * bytes) {
        const bool noise = (image.size() / bytes / 700) % 2 == 1;
        const std::size_t p = random() % 40;
        for (unsigned c = 0; c < bytes; ++c)
            image.push_back(noise ? static_cast<std::uint8_t>(random()) : palette[p * bytes + c]);
    }
    return image;
}

} // namespace colorxform::test
