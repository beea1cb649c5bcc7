/*
 * Builds repeatable 8-bit test images from fixed-seed std::mt19937 generators. mixedImage writes
 * the eight corner colours first, then runs of 700 pixels that alternate between picks from 40
 * random palette colours and fresh random bytes. noiseThenCalm follows pure noise with picks from
 * a 50-pixel mixedImage.
 */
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
        // Runs are counted from the image's start, so the corners belong to the first palette run.
        const bool noise = (image.size() / bytes / 700) % 2 == 1;
        const std::size_t p = random() % 40;
        for (unsigned c = 0; c < bytes; ++c)
            image.push_back(noise ? static_cast<std::uint8_t>(random()) : palette[p * bytes + c]);
    }
    return image;
}

std::vector<std::uint8_t> noiseThenCalm(std::size_t noisy, std::size_t calm, unsigned bytes) {
    std::mt19937 random(99);
    std::vector<std::uint8_t> image(noisy * bytes);
    for (std::uint8_t& b : image) b = static_cast<std::uint8_t>(random());
    const std::vector<std::uint8_t> palette = mixedImage(50, bytes);
    for (std::size_t i = 0; i < calm; ++i) {
        const std::size_t p = random() % 50;
        image.insert(image.end(), palette.begin() + p * bytes, palette.begin() + (p + 1) * bytes);
    }
    return image;
}

} // namespace colorxform::test
