// One page through ImageProcessing (the kernels this processor runs) and
// through the engine with each build of the line kernels, the portable one
// being the reference. The input rate is the page's 13.8 MB of pixels per
// second of processing; the goal is 180 MB/s on one core, the USB wire
// carries 53 MB/s.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "imagefx.h"
#include "imagefx/image_engine.h"
#include "imagefx/line_kernels.h"
#include "page_setup.h"

namespace {

using namespace zel::imagefx;
using namespace zel::imagefx::bench;

constexpr double kGoalBytesPerSecond = 180e6;
constexpr double kWireBytesPerSecond = 53e6;

template <typename Process>
void runPages(benchmark::State& state, Process process) {
    const ImageFxSettings settings = pageSettings();
    const std::vector<unsigned char> image = pageImage();
    std::vector<short> output(4 * std::size_t{kRows} * kHeadWidth);
    for (auto _ : state) {
        process(image.data(), output.data(), settings);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(image.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["x_goal"] = benchmark::Counter(bytes / kGoalBytesPerSecond, benchmark::Counter::kIsRate);
    state.counters["x_wire"] = benchmark::Counter(bytes / kWireBytesPerSecond, benchmark::Counter::kIsRate);
}

void BM_Page_ImageProcessing(benchmark::State& state) {
    runPages(state, [](const unsigned char* in, short* out, const ImageFxSettings& s) { ImageProcessing(in, out, &s); });
    state.SetLabel(std::string("kernels: ") + lineKernels().name);
}
BENCHMARK(BM_Page_ImageProcessing)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void pageWithKernels(benchmark::State& state, const LineKernels* kernels) {
    auto engine = std::make_unique<ImageEngine>(*kernels);
    runPages(state, [&](const unsigned char* in, short* out, const ImageFxSettings& s) { engine->process(in, out, s); });
}

const bool registered = [] {
    for (const LineKernels* kernels : supportedLineKernels())
        benchmark::RegisterBenchmark((std::string("BM_Page_Engine/") + kernels->name).c_str(), pageWithKernels, kernels)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(3.0);
    return true;
}();

} // namespace
