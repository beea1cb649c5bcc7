// Speed of the colour adjustment of a caller's image on one 6 x 8 inch page
// at 300 dpi (1844 x 2492 pixels, 13.8 MB), beside ImageMagick on the same
// page in the same run:
//   Adjustment/Whole      tone (gamma, brightness, contrast), saturation,
//                         channel curves and unsharp mask, no ICC step;
//   Adjustment/Tone       the tone and colour passes alone;
//   Unsharp/Baseline|Avx2 the unsharp mask alone, with each row kernel;
//   ImageMagick/Unsharp   -unsharp 2x1+1.5+0.0157 (threshold 4 levels);
//   ImageMagick/Modulate  -modulate 103,106,100;
//   ImageMagick/Both      the two one after the other.
// ImageMagick is limited to one thread. The page is cut from a photograph
// fetched by bench/colorxform/fetch-photos (turned upright and scaled to fill
// the page); without it a synthetic page is used. MB/s counts the page's
// bytes; the page is restored before every iteration, outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "jpeg_image.h"
#include "magick_reference.h"
#include "zelusb/pipeline/colour_adjustment.h"

namespace zel::bench {
namespace {

constexpr std::uint32_t kWidth = 1844;
constexpr std::uint32_t kHeight = 2492;

using Page = std::vector<std::uint8_t>;

// The photograph turned a quarter turn clockwise, scaled (bilinear) to the
// page's width and cut to its height around the middle.
Page pageFromPhotograph(const colorxform::bench::RgbImage& photo) {
    const double scale = double(kWidth) / photo.height;
    const double top = (photo.width * scale - kHeight) / 2;
    auto at = [&](std::uint32_t x, std::uint32_t y, int c) {  // upright coordinates
        return double(photo.pixels[(std::size_t(photo.height - 1 - x) * photo.width + y) * 3 + std::size_t(c)]);
    };
    Page page(std::size_t{kWidth} * kHeight * 3);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const double sx = std::min(x / scale, photo.height - 1.001), sy = std::min((y + top) / scale, photo.width - 1.001);
            const auto x0 = std::uint32_t(sx), y0 = std::uint32_t(sy);
            const double fx = sx - x0, fy = sy - y0;
            for (int c = 0; c < 3; ++c) {
                const double v = (at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx) * (1 - fy) +
                                 (at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx) * fy;
                page[(std::size_t{y} * kWidth + x) * 3 + std::size_t(c)] = std::uint8_t(std::lround(v));
            }
        }
    return page;
}

// Smooth colour gradients with a little noise, when no photograph is there.
Page syntheticPage() {
    Page page(std::size_t{kWidth} * kHeight * 3);
    unsigned state = 1;
    for (std::size_t i = 0; i < page.size(); ++i) {
        state = state * 1103515245u + 12345u;
        const std::size_t p = i / 3, x = p % kWidth, y = p / kWidth;
        page[i] = std::uint8_t((x / 8 + y / 11 * (i % 3 + 1) + (state >> 29)) & 0xFF);
    }
    return page;
}

const Page& page() {
    static const Page p = [] {
        const char* dir = std::getenv("COLORXFORM_BENCH_DATA");
        const std::string path = std::string(dir ? dir : COLORXFORM_BENCH_DATA_DIR) + "/FallenLeaf.jpg";
        if (std::filesystem::exists(path)) return pageFromPhotograph(colorxform::bench::readJpeg(path));
        std::fprintf(stderr, "%s not found (bench/colorxform/fetch-photos): measuring a synthetic page\n",
                     path.c_str());
        return syntheticPage();
    }();
    return p;
}

void reportSpeed(benchmark::State& state) {
    state.counters["MB/s"] = benchmark::Counter(double(page().size()) / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

// Runs `work` on a fresh copy of the page in every iteration.
template <class Work>
void onPage(benchmark::State& state, Work work) {
    Page pixels = page();
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(page().begin(), page().end(), pixels.begin());
        state.ResumeTiming();
        if (!work(pixels.data())) state.SkipWithError("the step failed");
        benchmark::ClobberMemory();
    }
    reportSpeed(state);
}

// gamma 1.10, brightness 3, contrast 4, saturation 6, channel steps -2 1 3,
// unsharp 150 % with threshold 4.
constexpr std::uint8_t kSettings[16] = {0x10, 0, 0, 1, 0x00, 110, 3, 4, 6, 0xFE, 1, 3, 1, 0x00, 150, 4};

class NoColourWorld : public ColourWorldAccess {
public:
    std::uint16_t build(const char*, const char*, int) override { return 1003; }
    bool apply(std::uint8_t*, std::uint32_t, std::uint32_t) override { return false; }
};

void whole(benchmark::State& state) {
    ColourAdjustmentWorkspace workspace;
    ColourAdjustmentTables tables;
    NoColourWorld world;
    onPage(state, [&](std::uint8_t* rgb) {
        std::uint16_t result = 0;
        return adjustColoursFromMemory(kSettings, {}, {rgb, kWidth, kHeight}, workspace, tables, world, result) == 1;
    });
}

void tone(benchmark::State& state) {
    ColourAdjustSettings settings;
    decodeColourAdjustSettings(kSettings, settings);
    ToneAdjuster adjuster;
    adjuster.configure(settings);
    onPage(state, [&](std::uint8_t* rgb) {
        adjuster.adjustBoth(rgb, std::size_t{kWidth} * kHeight);
        return true;
    });
}

void unsharp(benchmark::State& state, UnsharpFilter::Kernel kernel) {
    if (kernel == UnsharpFilter::Kernel::Avx2 && !UnsharpFilter::avx2Available()) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    UnsharpFilter filter;
    onPage(state, [&](std::uint8_t* rgb) { return filter.run(rgb, kWidth, kHeight, 4, 150, kernel); });
}

MagickReference& magick() {
    static MagickReference reference;
    return reference;
}

template <class Work>
void withMagick(benchmark::State& state, Work work) {
    if (!magick().available()) {
        state.SkipWithError(magick().why().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool loaded = magick().load(page().data(), kWidth, kHeight);
        state.ResumeTiming();
        if (!loaded || !work()) state.SkipWithError("ImageMagick failed");
    }
    reportSpeed(state);
}

void magickUnsharp(benchmark::State& state) {
    withMagick(state, [] { return magick().unsharp(2, 1, 1.5, 4 / 255.0); });
}

void magickModulate(benchmark::State& state) {
    withMagick(state, [] { return magick().modulate(103, 106, 100); });
}

void magickBoth(benchmark::State& state) {
    withMagick(state, [] { return magick().modulate(103, 106, 100) && magick().unsharp(2, 1, 1.5, 4 / 255.0); });
}

BENCHMARK(whole)->Name("Adjustment/Whole")->Unit(benchmark::kMillisecond);
BENCHMARK(tone)->Name("Adjustment/Tone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(unsharp, Baseline, UnsharpFilter::Kernel::Baseline)->Name("Unsharp/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(unsharp, Avx2, UnsharpFilter::Kernel::Avx2)->Name("Unsharp/Avx2")->Unit(benchmark::kMillisecond);
BENCHMARK(magickUnsharp)->Name("ImageMagick/Unsharp")->Unit(benchmark::kMillisecond);
BENCHMARK(magickModulate)->Name("ImageMagick/Modulate")->Unit(benchmark::kMillisecond);
BENCHMARK(magickBoth)->Name("ImageMagick/Both")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zel::bench

BENCHMARK_MAIN();
