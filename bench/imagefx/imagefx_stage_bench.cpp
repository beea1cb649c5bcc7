// Each line kernel on one line of the page (1844 columns), once per build this
// processor runs, the portable build being the reference: a slow kernel shows
// up here before it shows in the page. The rate is image columns per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "imagefx/line_kernels.h"
#include "imagefx/engine.h"
#include "page_setup.h"

namespace {

using namespace zel::imagefx;
using namespace zel::imagefx::bench;

// One value per conduction layer, handed to conduct together with layerStarts.
constexpr std::int32_t kHalves[3] = {20, 20, 20};

// Eight rows of the page's first plane, each with a 0 neighbour on each side,
// and the thermal state of one plane.
struct Line {
    // Copies rows 1000 to 1007 of plane 0 into buffers of kWidth + 2 bytes, so that reading one
    // column before the first or after the last gives 0.
    Line() {
        const ImageFxSettings settings = pageSettings();
        const std::vector<unsigned char> image = pageImage();
        for (int r = 0; r < 8; ++r) {
            rows[r].assign(kWidth + 2, 0);
            // Plane 0 comes first in the image, so row 1000 starts at byte 1000 * 1844 =
            // 1,844,000.
            std::copy_n(image.begin() + (1000 + r) * std::size_t{kWidth}, kWidth, rows[r].begin() + 1);
        }
        sharpener.configure(settings, 0);
        for (int level = 0; level < 256; ++level) {
            // Packs the rising gain into the low 16 bits and the falling gain into the high 16;
            // with pageSettings every level is 300 | 150 << 16 = 9,830,700.
            gains[level] = static_cast<std::int32_t>(static_cast<std::uint16_t>(settings.risingGain[0][level]) |
                                                     static_cast<std::uint32_t>(settings.fallingGain[0][level]) << 16);
            // With heatWeight = 64 + level, level 0 gives 1280 >> 10 = 1 and level 255 gives 6380
            // >> 10 = 6.
            loss[level] = (settings.heatWeight[0][level] * 20) >> 10;
        }
        // Capacities of 65536: the coefficients are the flows.
        const std::int32_t* f = settings.thermal[0].f;
        // thermal.gains points into this object's own array, so a copied Line would still read the
        // source's gains.
        thermal = {.gains = gains.data(), .g = 1 << 14, .emax = 1023, .bits = 10,
                   .k1 = f[9], .k2 = f[10], .k3 = f[10], .k4 = f[11], .k5 = f[11], .k6 = f[12],
                   .lookAheadGain = f[16], .lookAheadThreshold = f[17]};
        for (int k = 0; k < 3; ++k) {
            // Layers 0, 1 and 2 are filled with f[5], f[4] and f[3].
            layers[k].assign(kLayerEntries, f[5 - k]);
            layerStarts[k] = layers[k].data();
        }
    }
    const std::uint8_t* row(int r) const { return rows[r].data() + 1; }
    LineRows around() const { return {row(0), row(1), row(2)}; }
    // Skips 2 + (2048 - 1844) / 2 = 104 entries, which centres the image columns on the head.
    std::int32_t* layer(int k) { return layers[k].data() + 2 + (kHeadWidth - kWidth) / 2; }

    std::array<std::vector<std::uint8_t>, 8> rows;
    Sharpener sharpener;
    std::array<std::int32_t, 256> gains{}, loss{};
    ThermalColumns thermal;
    std::array<std::vector<std::int32_t>, 3> layers;
    std::int32_t* layerStarts[3];
    // One energy per column, written by the energy kernels and read by correctLookAhead and
    // compensateHeat.
    std::vector<std::int16_t> energy = std::vector<std::int16_t>(kWidth);
};

void finish(benchmark::State& state, const LineKernels* kernels) {
    // Counts kWidth per iteration, so the reported bytes per second are image columns per second.
    state.SetBytesProcessed(state.iterations() * kWidth);
    state.SetLabel(kernels->name);
}

void energyLine(benchmark::State& state, const LineKernels* k) {
    Line line;
    for (auto _ : state) {
        k->energyLine(line.around(), kWidth, line.sharpener.settings(), line.sharpener.energyTable(),
                      line.energy.data());
        benchmark::ClobberMemory();
    }
    finish(state, k);
}

void energyFeedbackExchange(benchmark::State& state, const LineKernels* k) {
    Line line;
    for (auto _ : state) {
        k->energyFeedbackExchange(line.around(), kWidth, line.sharpener.settings(), line.sharpener.energyTable(),
                                  line.thermal, line.energy.data(), line.layer(0), line.layer(1), line.layer(2));
        benchmark::ClobberMemory();
    }
    finish(state, k);
}

void conductThreeLayers(benchmark::State& state, const LineKernels* k) {
    Line line;
    for (auto _ : state) {
        k->conduct(line.layerStarts, kHalves);
        benchmark::ClobberMemory();
    }
    finish(state, k);
}

void correctLookAhead(benchmark::State& state, const LineKernels* k) {
    Line line;
    // The four rows after the line around row 1, which serve as its look-ahead.
    const std::uint8_t* next[4] = {line.row(3), line.row(4), line.row(5), line.row(6)};
    for (auto _ : state) {
        k->correctLookAhead(next, kWidth, line.sharpener.energyTable(), line.thermal, line.layer(0),
                            line.energy.data());
        benchmark::ClobberMemory();
    }
    finish(state, k);
}

// Each run takes the energies down, so the line is refilled in every
// iteration (the refill is part of the time).
void compensateHeat(benchmark::State& state, const LineKernels* k) {
    Line line;
    // Filled before the loop as well, so the first iteration gets the same input as the later
    // ones.
    std::fill(line.energy.begin(), line.energy.end(), std::int16_t{700});
    for (auto _ : state) {
        benchmark::DoNotOptimize(k->compensateHeat(line.energy.data(), line.row(1), line.loss.data(), kWidth));
        std::fill(line.energy.begin(), line.energy.end(), std::int16_t{700});
    }
    finish(state, k);
}

const bool registered = [] {
    // Each stage is registered once for each kernel build the processor supports, under the name
    // BM_Stage/stage/build.
    const std::pair<const char*, void (*)(benchmark::State&, const LineKernels*)> stages[] = {
        {"sharpen+energy", energyLine},
        {"sharpen+energy+feedback+exchange", energyFeedbackExchange},
        {"conduction (3 layers)", conductThreeLayers},
        {"look-ahead line+correction", correctLookAhead},
        {"heat compensation", compensateHeat},
    };
    for (const auto& [name, run] : stages)
        for (const LineKernels* kernels : supportedLineKernels())
            benchmark::RegisterBenchmark((std::string("BM_Stage/") + name + "/" + kernels->name).c_str(), run, kernels);
    // The value itself is never read; initialising it runs the registration before main.
    return true;
}();

} // namespace
