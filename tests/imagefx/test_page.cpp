/*
 * Builds the inputs and runs the engine for the imagefx tests. plainSettings and randomSettings
 * fill an ImageFxSettings record, and randomImage makes a seeded image sized from that record's
 * rows and width. process hands both to ImageProcessing and wraps the filled buffer in an Output.
 * The image holds three planes of rows x width bytes and the output four planes of rows x
 * headWidth shorts, so randomImage and process must be given the same record the engine reads.
 */
#include "imagefx/test_page.h"

#include <gtest/gtest.h>

#include <random>

namespace zel::imagefx::test {

ImageFxSettings plainSettings(std::uint16_t width, std::uint16_t rows, std::uint16_t headWidth,
                              std::int16_t xOffset) {
    // Value-initialised, so every field not set below is zero.
    ImageFxSettings s{};
    s.width = width;
    s.rows = rows;
    s.headWidth = headWidth;
    s.xOffset = xOffset;
    for (auto& table : s.energy)
        for (int v = 0; v < 256; ++v) table[v] = static_cast<std::uint16_t>(v);
    // 1023 is the top of the range that randomSettings draws EMAX from (0..1023).
    for (auto& emax : s.emax) emax = 1023;
    return s;
}

ImageFxSettings randomSettings(std::mt19937& random) {
    ImageFxSettings s;
    // Every byte is random first, so fields not overwritten below keep arbitrary values.
    auto* bytes = reinterpret_cast<unsigned char*>(&s);
    for (std::size_t i = 0; i < sizeof s; ++i) bytes[i] = static_cast<unsigned char>(random());
    auto pick = [&](std::uint32_t n) { return random() % n; };
    // One record in four draws from the large range, for example widths up to 2999 instead of 299.
    s.width = static_cast<std::uint16_t>(pick(4) == 0 ? pick(3000) : pick(300));
    s.headWidth = static_cast<std::uint16_t>(pick(4) == 0 ? pick(4200) : pick(400));
    // One record in eight has zero rows, giving an empty image and an empty output buffer.
    s.rows = static_cast<std::uint16_t>(pick(8) == 0 ? 0 : 1 + pick(24));
    if (pick(2)) s.xOffset = static_cast<std::int16_t>(static_cast<int>(pick(600)) - 300);
    const std::int16_t modes[] = {2, 128, 0, static_cast<std::int16_t>(random())};
    s.textureMode = modes[pick(4)];
    const std::int16_t textures[] = {0, 1, 2, static_cast<std::int16_t>(random())};
    s.texture = textures[pick(4)];
    if (pick(2)) {  // documented ranges
        for (auto& e : s.emax) e = static_cast<std::uint16_t>(pick(1024));
        for (auto& block : s.thermal)
            for (int k = 0; k < 18; ++k) block.f[k] = static_cast<std::int32_t>(pick(70000)) - 1000;
    }
    // In a quarter of the records, one of f[0..2] per block is zeroed, which are the heat
    // capacities in thermalOn's layout.
    if (pick(4) == 0)
        for (auto& block : s.thermal) block.f[pick(3)] = 0;
    return s;
}

std::vector<std::uint8_t> randomImage(const ImageFxSettings& settings, std::uint32_t seed) {
    std::mt19937 random(seed);
    // Widening to size_t before multiplying keeps 3 x rows x width from overflowing int for large
    // 16-bit sizes.
    std::vector<std::uint8_t> image(3 * std::size_t{settings.rows} * settings.width);
    for (auto& v : image) v = static_cast<std::uint8_t>(random());
    return image;
}

Output process(const ImageFxSettings& settings, const std::vector<std::uint8_t>& input) {
    constexpr short kUnwritten = 0x5A5A;
    std::vector<short> values(4 * std::size_t{settings.rows} * settings.headWidth, kUnwritten);
    // EXPECT rather than ASSERT, so an Output is still returned when the call fails.
    EXPECT_EQ(ImageProcessing(input.data(), values.data(), &settings), 0);
    return Output(std::move(values), settings.rows, settings.headWidth);
}

} // namespace zel::imagefx::test
