#include "imagefx/test_page.h"

#include <gtest/gtest.h>

#include <random>

namespace zel::imagefx::test {

ImageFxSettings plainSettings(std::uint16_t width, std::uint16_t rows, std::uint16_t headWidth,
                              std::int16_t xOffset) {
    ImageFxSettings s{};
    s.width = width;
    s.rows = rows;
    s.headWidth = headWidth;
    s.xOffset = xOffset;
    for (auto& table : s.energy)
        for (int v = 0; v < 256; ++v) table[v] = static_cast<std::uint16_t>(v);
    for (auto& emax : s.emax) emax = 1023;
    return s;
}

std::vector<std::uint8_t> randomImage(const ImageFxSettings& settings, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> image(3 * std::size_t{settings.rows} * settings.width);
    for (auto& v : image) v = static_cast<std::uint8_t>(random());
    return image;
}

Output process(const ImageFxSettings& settings, const std::vector<std::uint8_t>& input) {
    constexpr short kUnwritten = 0x5A5A;
    std::vector<short> values(4 * std::size_t{settings.rows} * settings.headWidth, kUnwritten);
    EXPECT_EQ(ImageProcessing(input.data(), values.data(), &settings), 0);
    return Output(std::move(values), settings.rows, settings.headWidth);
}

} // namespace zel::imagefx::test
