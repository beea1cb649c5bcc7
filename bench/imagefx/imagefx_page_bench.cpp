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
#include "imagefx/engine.h"
#include "imagefx/line_kernels.h"
#include "page_setup.h"

namespace {

using namespace zel::imagefx;
using namespace zel::imagefx::bench;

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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

void BM_Page_ImageProcessing(benchmark::State& state) {
    runPages(state,
             [](const unsigned char* in, short* out, const ImageFxSettings& s) { ImageProcessing(in, out, &s); });
    state.SetLabel(std::string("kernels ") + lineKernels().name + "; goal 180 MB/s, USB wire 53 MB/s");
}
BENCHMARK(BM_Page_ImageProcessing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void pageWithKernels(benchmark::State& state, const LineKernels* kernels) {
    auto engine = std::make_unique<ImageEngine>(*kernels);
    runPages(state,
             [&](const unsigned char* in, short* out, const ImageFxSettings& s) { engine->process(in, out, s); });
    state.SetLabel(kernels == &portableLineKernels() ? "reference" : "");
}

const bool registered = [] {
    for (const LineKernels* kernels : supportedLineKernels())
        benchmark::RegisterBenchmark((std::string("BM_Page_Engine/") + kernels->name).c_str(), pageWithKernels, kernels)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    return true;
}();

} // namespace
