// One 6 x 8 inch page at 300 dpi through ImageProcessing: 1844 x 2492 pixels
// on a 2048-dot head, sharpening, thermal model, heat steps and the matte
// overcoat on. Reports the time per page; the input rate is the page's
// 13.8 MB of pixels per second of processing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "imagefx.h"

namespace {

constexpr std::uint16_t kWidth = 1844, kRows = 2492, kHeadDots = 2048;

ImageFxSettings pageSettings() {
    ImageFxSettings s{};
    s.width = kWidth;
    s.rows = kRows;
    s.headWidth = kHeadDots;
    s.sharpening = 1;
    s.thermalModel = 1;
    s.texture = 1;
    s.textureMode = IMAGEFX_TEXTURE_MATTE;
    for (int p = 0; p < 4; ++p) {
        for (int v = 0; v < 256; ++v) {
            s.energy[p][v] = static_cast<std::uint16_t>(900.0 * std::pow(v / 255.0, 1.2));
            s.heatWeight[p][v] = static_cast<std::uint16_t>(64 + v);
            s.risingGain[p][v] = 300;
            s.fallingGain[p][v] = 150;
        }
        s.emax[p] = 1023;
        s.kx[p] = 32;
        s.ky[p] = 24;
        s.threshold[p] = 4;
        s.limitFactor[p] = 1;
        s.limitBase[p] = 32768 * 400;
        s.triggerFactor[p] = 1;
        s.triggerBase[p] = 32768 * 100;
        s.ceilingFactor[p] = 1;
        s.ceilingBase[p] = 40 * 1024;
        std::int32_t* f = s.thermal[p].f;
        f[0] = f[1] = f[2] = 65536;
        f[3] = 3000;
        f[4] = 1500;
        f[5] = 400;
        f[6] = 20;
        f[7] = 30;
        f[8] = 40;
        f[9] = 1500;
        f[10] = 4000;
        f[11] = 9000;
        f[12] = 2500;
        f[16] = 3;
        f[17] = 150;
    }
    return s;
}

// A smooth photo-like image with some noise.
std::vector<unsigned char> pageImage() {
    std::vector<unsigned char> image(3 * std::size_t{kRows} * kWidth);
    std::mt19937 random(1);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double base = 128 + 100 * std::sin(0.004 * x * (p + 1)) * std::cos(0.003 * y);
                image[(std::size_t(p) * kRows + y) * kWidth + x] =
                    static_cast<unsigned char>(std::clamp(base + static_cast<int>(random() % 16), 0.0, 255.0));
            }
    return image;
}

void BM_ImageProcessingPage(benchmark::State& state) {
    const ImageFxSettings settings = pageSettings();
    const std::vector<unsigned char> image = pageImage();
    std::vector<short> output(4 * std::size_t{kRows} * kHeadDots);
    for (auto _ : state) {
        ImageProcessing(image.data(), output.data(), &settings);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
    state.SetLabel("one page: 1844 x 2492 pixels, 2048 dots");
}
BENCHMARK(BM_ImageProcessingPage)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
