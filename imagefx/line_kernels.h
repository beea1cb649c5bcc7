// The per-line loops of the engine, built from one source (line_kernels.inc)
// for baseline x86-64, for AVX2 and for AVX-512. The table of the fastest
// build the processor runs is chosen once, at the first call; every build
// gives the same results, bit for bit.
//
// IMAGEFX_KERNELS=portable in the environment forces the baseline build, and
// IMAGEFX_KERNELS=avx2 the AVX2 build when the processor runs it (so a
// processor with AVX-512 can measure what one with AVX2 only runs).
#pragma once

#include <cstdint>
#include <span>

namespace zel::imagefx {

// Entries of a layer of the thermal model: one per head dot and two guards on
// each side.
inline constexpr int kLayerEntries = 2048 + 4;

// Columns of one line work in blocks of this many (the kernels' scratch).
inline constexpr int kKernelBlock = 256;

// The rows around the current one; each points at the first column, and
// index -1 and `count` of `current` are its neighbours.
struct LineRows {
    const std::uint8_t* above;
    const std::uint8_t* current;
    const std::uint8_t* below;
};

struct SharpenSettings {
    bool on = false;
    std::int32_t kx = 0;
    std::int32_t ky = 0;
    std::int32_t threshold = 0;
};

// The per-plane constants of the thermal model's column arithmetic.
struct ThermalColumns {
    const std::int32_t* gains = nullptr;  // per level: rising gain in the low 16 bits, falling in the high
    std::int32_t g = 0;
    std::int32_t emax = 0;
    std::int32_t bits = 0;
    std::int32_t k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0, k6 = 0;
    std::int32_t lookAheadGain = 0;
    std::int32_t lookAheadThreshold = 0;
};

struct LineKernels {
    const char* name;
    // Energies of `count` columns: the (sharpened) levels through `energyTable`
    // (256 entries, each within 0 ... 1023).
    void (*energyLine)(const LineRows& rows, std::int32_t count, const SharpenSettings& sharpen,
                       const std::int32_t* energyTable, std::int16_t* energy);
    // energyLine, then the thermal feedback and the exchange between the
    // layers; l1, l2, l3 point at the layers' entries of the first column.
    void (*energyFeedbackExchange)(const LineRows& rows, std::int32_t count, const SharpenSettings& sharpen,
                                   const std::int32_t* energyTable, const ThermalColumns& thermal,
                                   std::int16_t* energy, std::int32_t* l1, std::int32_t* l2, std::int32_t* l3);
    // Lateral conduction of the three layers (each of kLayerEntries entries),
    // layer k with its own h: halves[k].
    void (*conduct)(std::int32_t* const* layers, const std::int32_t* halves);
    // The look-ahead value of each column (energy at the mean of the four
    // `next` rows) and the correction of the energies by it.
    void (*correctLookAhead)(const std::uint8_t* const* next, std::int32_t count, const std::int32_t* energyTable,
                             const ThermalColumns& thermal, const std::int32_t* l1, std::int16_t* energy);
    // Heat compensation of `count` columns of one quarter: returns the sum of
    // their energies and takes each column's loss (by level) off it.
    std::uint32_t (*compensateHeat)(std::int16_t* energy, const std::uint8_t* levels, const std::int32_t* loss,
                                    std::int32_t count);
};

// The baseline build.
const LineKernels& portableLineKernels();
// The fastest build this processor runs (or the baseline one when the
// environment asks for it).
const LineKernels& lineKernels();
// Every build this processor runs, the baseline one first.
std::span<const LineKernels* const> supportedLineKernels();

namespace baseline {
extern const LineKernels kLineKernels;
}
namespace avx2 {
extern const LineKernels kLineKernels;
}
namespace avx512 {
extern const LineKernels kLineKernels;
}

} // namespace zel::imagefx
