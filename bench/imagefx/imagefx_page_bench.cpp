// One page through ImageProcessing (the kernels this processor runs) and
// through the engine with each build of the line kernels, the portable one
// being the reference. The input rate is the page's 13.8 MB of pixels per
// second of processing; the goal is 180 MB/s on one core, the USB wire
// carries 53 MB/s.
//
// Times are the CPU time of the thread, so a machine shared with other work
// still measures the page. BM_Page_ImageProcessing prints its rate as ratios
// to the goal, to the wire and to the engine alone with the same kernels,
// measured in the same run (x_engine below 1: the export loses against the
// engine). IMAGEFX_KERNELS=avx2 (or portable) in the environment makes a
// processor with AVX-512 run what one with AVX2 only (or any) runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/thread_cpu_time.h"
#include "imagefx.h"
#include "imagefx/engine.h"
#include "imagefx/line_kernels.h"
#include "page_setup.h"

namespace {

using namespace zel::imagefx;
using namespace zel::imagefx::bench;
using zel::bench::threadCpuSeconds;

constexpr double kGoalBytesPerSecond = 180e6;
constexpr double kWireBytesPerSecond = 53e6;

// Runs pages through `process` while the state asks for them, timing each by
// the thread's CPU time; the input rate in bytes per second.
template <typename Process>
double runPages(benchmark::State& state, Process process) {
    const ImageFxSettings settings = pageSettings();
    const std::vector<unsigned char> image = pageImage();
    std::vector<short> output(4 * std::size_t{kRows} * kHeadWidth);
    double cpu = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        process(image.data(), output.data(), settings);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
        const double took = threadCpuSeconds() - start;
        state.SetIterationTime(took);
        cpu += took;
    }
    const auto bytes = static_cast<double>(state.iterations()) * static_cast<double>(image.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    return cpu > 0 ? bytes / cpu : 0;
}

// The rate of the engine alone with the kernels ImageProcessing runs: the
// median of five pages.
double engineBytesPerSecond() {
    const ImageFxSettings settings = pageSettings();
    const std::vector<unsigned char> image = pageImage();
    std::vector<short> output(4 * std::size_t{kRows} * kHeadWidth);
    auto engine = std::make_unique<ImageEngine>(lineKernels());
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const double start = threadCpuSeconds();
        engine->process(image.data(), output.data(), settings);
        benchmark::DoNotOptimize(output.data());
        times.push_back(threadCpuSeconds() - start);
    }
    std::sort(times.begin(), times.end());
    return static_cast<double>(image.size()) / times[times.size() / 2];
}

void BM_Page_ImageProcessing(benchmark::State& state) {
    const double engine = engineBytesPerSecond();
    const double rate = runPages(
        state, [](const unsigned char* in, short* out, const ImageFxSettings& s) { ImageProcessing(in, out, &s); });
    state.counters["x_goal"] = rate / kGoalBytesPerSecond;
    state.counters["x_wire"] = rate / kWireBytesPerSecond;
    state.counters["x_engine"] = engine > 0 ? rate / engine : 0;
    state.SetLabel(std::string("kernels ") + lineKernels().name + "; goal 180 MB/s, USB wire 53 MB/s");
}
BENCHMARK(BM_Page_ImageProcessing)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void pageWithKernels(benchmark::State& state, const LineKernels* kernels) {
    auto engine = std::make_unique<ImageEngine>(*kernels);
    const double rate = runPages(
        state, [&](const unsigned char* in, short* out, const ImageFxSettings& s) { engine->process(in, out, s); });
    state.counters["x_goal"] = rate / kGoalBytesPerSecond;
    state.SetLabel(kernels == &portableLineKernels() ? "reference" : "");
}

const bool registered = [] {
    for (const LineKernels* kernels : supportedLineKernels())
        benchmark::RegisterBenchmark((std::string("BM_Page_Engine/") + kernels->name).c_str(), pageWithKernels, kernels)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->MinTime(2.0);
    return true;
}();

} // namespace
