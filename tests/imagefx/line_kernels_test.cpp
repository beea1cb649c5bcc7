// Line kernels of every build this processor runs against their definitions,
// written out column by column in 32-bit wrap-around arithmetic: the lateral
// conduction (sliding pass or row of slopes) at every entry including the
// first and last, and the look-ahead correction and heat compensation across
// the kernels' block edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "imagefx/line_kernels.h"

namespace {

using namespace zel::imagefx;
using u32 = std::uint32_t;
using i32 = std::int32_t;

i32 wrap(u32 v) { return static_cast<i32>(v); }
u32 bits(i32 v) { return static_cast<u32>(v); }

// s[i] = h (L[i-1] - 2 L[i] + L[i+1]);
// L[i] = max(0, L[i] + (s[i] >> 6) - (((2 s[i] - s[i-1] - s[i+1]) >> 7) h >> 7)), guards repeating the ends.
std::vector<i32> conductedByDefinition(std::vector<i32> layer, i32 half) {
    const int n = static_cast<int>(layer.size());
    layer[0] = layer[1] = layer[2];
    layer[n - 1] = layer[n - 2] = layer[n - 3];
    std::vector<i32> slope(n);
    for (int i = 1; i < n - 1; ++i)
        slope[i] = wrap(bits(half) * (bits(layer[i - 1]) - 2 * bits(layer[i]) + bits(layer[i + 1])));
    std::vector<i32> result = layer;
    for (int i = 2; i < n - 2; ++i) {
        const i32 curvature = wrap(2 * bits(slope[i]) - bits(slope[i - 1]) - bits(slope[i + 1]));
        const i32 spread = wrap(bits(curvature >> 7) * bits(half)) >> 7;
        result[i] = std::max(0, wrap(bits(layer[i]) + bits(slope[i] >> 6) - bits(spread)));
    }
    return result;
}

TEST(LineKernels, ConductionMatchesItsDefinitionAtEveryEntry) {
    std::mt19937 random(7);
    const i32 halves[] = {0, 20, -7, 32767, -32768};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Heat contents as they come in a page, and arbitrary 32-bit ones (wrap-around).
        std::array<std::vector<i32>, 3> layers;
        for (auto& layer : layers) {
            layer.resize(kLayerEntries);
            for (auto& entry : layer)
                entry = round % 2 ? static_cast<i32>(random()) : static_cast<i32>(random() % 200000);
        }
        const i32 half[3] = {halves[round % 5], halves[(round + 2) % 5], static_cast<i32>(random() % 65536) - 32768};
        std::array<std::vector<i32>, 3> expected;
        for (int k = 0; k < 3; ++k) expected[k] = conductedByDefinition(layers[k], half[k]);
        for (const LineKernels* kernels : supportedLineKernels()) {
            SCOPED_TRACE(kernels->name);
            std::array<std::vector<i32>, 3> actual = layers;
            i32* const pointers[3] = {actual[0].data(), actual[1].data(), actual[2].data()};
            kernels->conduct(pointers, half);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(actual[k], expected[k]) << "layer " << k;
        }
    }
}

// What the look-ahead correction reads, each at the first column.
struct LookAhead {
    const std::uint8_t* next[4];
    const i32* l1;
    const i32* energyTable;
    const ThermalColumns* thermal;
};

// The look-ahead correction of one energy, then its heat loss (when a loss
// table is given); adds the corrected energy to `sum`.
std::int16_t compensatedByDefinition(std::int16_t energy, const LookAhead* ahead, int x, const u32* loss, u32& sum) {
    i32 e = energy;
    if (ahead) {
        const ThermalColumns& t = *ahead->thermal;
        const int mean = (ahead->next[0][x] + ahead->next[1][x] + ahead->next[2][x] + ahead->next[3][x]) / 4;
        const i32 a = ahead->energyTable[mean];
        const i32 v = wrap(bits(a) - bits(wrap((bits(ahead->l1[x]) + bits(a)) * bits(t.g)) >> 20));
        const i32 lowered = wrap(bits(v) * bits(v) * bits(t.lookAheadGain)) >> t.bits;
        const i32 correction = v < t.lookAheadThreshold ? -lowered : 0;
        e = static_cast<std::int16_t>(std::clamp(wrap(bits(e) + bits(correction)), 0, t.emax));
    }
    if (!loss) return static_cast<std::int16_t>(e);
    sum += bits(e);
    return static_cast<std::int16_t>(std::max(0, e - static_cast<i32>(loss[x])));
}

TEST(LineKernels, LookAheadAndHeatCompensationMatchTheirDefinitionAcrossBlocks) {
    std::mt19937 random(11);
    const int counts[] = {1, 3, 255, 256, 257, 600};
    for (int round = 0; round < 36; ++round) {
        const int count = counts[round % 6];
        const bool withAhead = round % 3 != 0, withLoss = round % 3 != 1;
        SCOPED_TRACE("count " + std::to_string(count) + (withAhead ? ", look-ahead" : "") + (withLoss ? ", loss" : ""));
        std::array<std::vector<std::uint8_t>, 5> rows;  // the levels and the four rows ahead
        for (auto& row : rows) {
            row.resize(count);
            for (auto& v : row) v = static_cast<std::uint8_t>(random());
        }
        std::vector<i32> l1(count), energyTable(256), loss(256);
        for (auto& h : l1) h = static_cast<i32>(random() % 400000) - 1000;
        for (auto& e : energyTable) e = static_cast<i32>(random() % 1024);
        for (auto& l : loss) l = static_cast<i32>(random() % 300);
        // EMAX above 32767 gives energies that read back negative.
        const ThermalColumns thermal = {.g = static_cast<i32>(random() % 70000), .emax = round % 2 ? 1023 : 60000,
                                        .bits = 10, .lookAheadGain = static_cast<i32>(random() % 40),
                                        .lookAheadThreshold = static_cast<i32>(random() % 600) - 100};
        const LookAhead ahead = {{rows[1].data(), rows[2].data(), rows[3].data(), rows[4].data()}, l1.data(),
                                 energyTable.data(), &thermal};
        std::vector<std::int16_t> energy(count);
        for (auto& e : energy) e = static_cast<std::int16_t>(random());
        std::vector<u32> losses(count);
        for (int x = 0; x < count; ++x) losses[x] = static_cast<u32>(loss[rows[0][x]]);
        u32 expectedSum = 0;
        std::vector<std::int16_t> expected(count);
        for (int x = 0; x < count; ++x)
            expected[x] = compensatedByDefinition(energy[x], withAhead ? &ahead : nullptr, x,
                                                  withLoss ? losses.data() : nullptr, expectedSum);
        for (const LineKernels* kernels : supportedLineKernels()) {
            SCOPED_TRACE(kernels->name);
            std::vector<std::int16_t> actual = energy;
            if (withAhead)
                kernels->correctLookAhead(ahead.next, count, energyTable.data(), thermal, l1.data(), actual.data());
            if (withLoss) {
                EXPECT_EQ(kernels->compensateHeat(actual.data(), rows[0].data(), loss.data(), count), expectedSum);
            }
            EXPECT_EQ(actual, expected);
        }
    }
}

} // namespace
