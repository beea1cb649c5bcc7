// The thermal model and heat compensation: small pages checked value by value
// against the independent reference computation, and the cases the engine
// defines for itself (EMAX 0, zero heat capacities, oversized lateral
// coefficients, columns hidden left of the head).
#include <gtest/gtest.h>

#include "imagefx/reference_model.h"
#include "imagefx/test_page.h"

namespace {

using namespace zel::imagefx::test;

// Simple parameters that keep every value far inside 32 bits: heat
// capacities of 65536 make K = f, G = 2^(bits+4).
void thermalOn(ImageFxSettings& s) {
    s.thermalModel = 1;
    for (int p = 0; p < 4; ++p) {
        std::int32_t* f = s.thermal[p].f;
        f[0] = f[1] = f[2] = 65536;
        f[3] = 3000 + 100 * p;  // layer 3
        f[4] = 1500;            // layer 2
        f[5] = 400;             // layer 1
        f[6] = 20;              // lateral conduction of layers 3, 2, 1
        f[7] = 30;
        f[8] = 41 + p;
        f[9] = 1500;   // loss of layer 3
        f[10] = 4000;  // layers 3 <-> 2
        f[11] = 9000;  // layers 2 <-> 1
        f[12] = 2500;  // loss of layer 1
        f[16] = 3 + p;  // look-ahead gain
        f[17] = 150;    // look-ahead threshold
        for (int v = 0; v < 256; ++v) {
            s.risingGain[p][v] = static_cast<std::int16_t>(200 + v);
            s.fallingGain[p][v] = static_cast<std::int16_t>(-100 + v / 2);
        }
    }
}

void heatStepsOn(ImageFxSettings& s) {
    for (int p = 0; p < 4; ++p) {
        s.limitFactor[p] = 2;
        s.limitBase[p] = 32768 * 40 + p;  // L = 80 W
        s.triggerFactor[p] = 1;
        s.triggerBase[p] = 32768 * 100;  // T / 4 = 25 W
        s.ceilingFactor[p] = 3;
        s.ceilingBase[p] = 1024 + 512;  // Hmax = 4
        for (int v = 0; v < 256; ++v) s.heatWeight[p][v] = static_cast<std::uint16_t>(2000 + 40 * v);
    }
}

void sharpeningOn(ImageFxSettings& s) {
    s.sharpening = 1;
    for (int p = 0; p < 4; ++p) {
        s.kx[p] = static_cast<std::uint16_t>(40 + 8 * p);
        s.ky[p] = 24;
        s.threshold[p] = 6;
    }
}

struct SmallPage {
    const char* name;
    std::uint16_t width, rows, headWidth;
    std::int16_t xOffset;
    bool sharpening;
    bool heatSteps;
};

std::ostream& operator<<(std::ostream& out, const SmallPage& page) {
    return out << page.width << " x " << page.rows << " on " << page.headWidth << " dots";
}

class ThermalReference : public ::testing::TestWithParam<SmallPage> {};

TEST_P(ThermalReference, OutputMatchesTheIndependentComputationValueByValue) {
    const SmallPage page = GetParam();
    ImageFxSettings s = plainSettings(page.width, page.rows, page.headWidth, page.xOffset);
    for (int p = 0; p < 4; ++p)
        for (int v = 0; v < 256; ++v) s.energy[p][v] = static_cast<std::uint16_t>(v * (3 + p) + 20);
    s.overcoatLevel = 180;
    thermalOn(s);
    if (page.sharpening) sharpeningOn(s);
    if (page.heatSteps) heatStepsOn(s);
    std::vector<std::uint8_t> input = randomImage(s, page.width * 31u + page.rows);
    for (std::size_t i = 0; i < input.size(); i += 7) input[i] = 0;  // some empty pixels
    const Output out = process(s, input);
    const std::vector<short> expected = referenceOutput(s, input);
    ASSERT_EQ(out.values().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(out.values()[i], expected[i]) << "value " << i << " (line " << i / page.headWidth << ", dot "
                                                << i % page.headWidth << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ThermalReference,
    ::testing::Values(SmallPage{"few_pixels_with_heat_steps", 6, 10, 8, 0, false, true},
                      SmallPage{"shifted_with_sharpening", 9, 12, 16, 1, true, true},
                      SmallPage{"image_at_head_edges", 7, 10, 7, 0, true, false},
                      SmallPage{"larger_page", 40, 25, 64, -5, true, true},
                      // Look-ahead with heat steps: no quarters at all, columns after the
                      // last quarter, quarters across the kernels' 256-column blocks.
                      SmallPage{"narrower_than_four_quarters", 3, 12, 8, 0, true, true},
                      SmallPage{"columns_after_the_quarters", 11, 14, 16, 2, true, true},
                      SmallPage{"quarters_across_blocks", 703, 16, 1024, 0, true, true}),
    [](const auto& test) { return std::string(test.param.name); });

// The heat steps of the small page really lower the output: the test above
// covers them only if they act.
TEST(ThermalReference, HeatStepsActOnTheSmallPage) {
    ImageFxSettings s = plainSettings(6, 10, 8);
    thermalOn(s);
    const std::vector<std::uint8_t> input = randomImage(s, 5);
    const Output without = process(s, input);
    heatStepsOn(s);
    const Output with = process(s, input);
    EXPECT_EQ(without.line(0, 0)[3], with.line(0, 0)[3]);  // H is 0 on the first line
    EXPECT_NE(without.values(), with.values());
}

TEST(ThermalModel, EmaxZeroSilencesOnlyThatPlane) {
    ImageFxSettings s = plainSettings(8, 10, 8);
    thermalOn(s);
    s.emax[1] = 0;
    const std::vector<std::uint8_t> input = randomImage(s, 2);
    const Output out = process(s, input);
    for (int y = 0; y < 10; ++y)
        for (int dot = 0; dot < 8; ++dot) EXPECT_EQ(out.at(1, y, dot), 0);
    EXPECT_NE(out.at(0, 5, 4), 0);
}

TEST(ThermalModel, EmaxZeroWithoutTheModelIsNotUsed) {
    ImageFxSettings s = plainSettings(8, 10, 8);
    const std::vector<std::uint8_t> input = randomImage(s, 2);
    const Output before = process(s, input);
    for (auto& emax : s.emax) emax = 0;
    EXPECT_EQ(process(s, input).values(), before.values());
}

class ZeroHeatCapacity : public ::testing::TestWithParam<int> {};

// A plane with a zero heat capacity runs as if the model were off for it;
// the other planes keep the model.
TEST_P(ZeroHeatCapacity, SkipsTheModelForThatPlane) {
    ImageFxSettings s = plainSettings(8, 10, 8);
    const std::vector<std::uint8_t> input = randomImage(s, 4);
    const Output modelOff = process(s, input);
    thermalOn(s);
    const Output modelOn = process(s, input);
    s.thermal[2].f[GetParam()] = 0;
    const Output out = process(s, input);
    for (int y = 0; y < 10; ++y) {
        const auto line = out.line(2, y), expected = modelOff.line(2, y);
        EXPECT_TRUE(std::equal(line.begin(), line.end(), expected.begin())) << "line " << y;
        const auto other = out.line(0, y), otherExpected = modelOn.line(0, y);
        EXPECT_TRUE(std::equal(other.begin(), other.end(), otherExpected.begin())) << "line " << y;
    }
    EXPECT_NE(modelOn.values(), modelOff.values());
}

INSTANTIATE_TEST_SUITE_P(Capacities, ZeroHeatCapacity, ::testing::Values(0, 1, 2));

// Halves of lateral coefficients beyond the 16-bit range act as the largest
// half that fits.
TEST(ThermalModel, LateralHalvesAreLimitedTo16Bits) {
    ImageFxSettings s = plainSettings(8, 10, 8);
    thermalOn(s);
    const std::vector<std::uint8_t> input = randomImage(s, 6);
    for (const auto& [fits, beyond] : {std::pair{65534, 1000000}, std::pair{-65536, -1000000}}) {
        for (auto& block : s.thermal) block.f[8] = fits;
        const Output limited = process(s, input);
        for (auto& block : s.thermal) block.f[8] = beyond;
        EXPECT_EQ(process(s, input).values(), limited.values()) << beyond;
    }
}

// Columns hidden left of dot 0 are skipped in every step: without lateral
// conduction and heat steps each dot's values depend on its own column only,
// so shifting the image left by 6 dots shifts the output by 6 dots, the
// look-ahead correction included.
TEST(ThermalModel, HiddenColumnsLeftOfTheHeadKeepEveryDotWithItsColumn) {
    const std::uint16_t width = 20, rows = 12;
    ImageFxSettings s = plainSettings(width, rows, width, 0);
    thermalOn(s);
    sharpeningOn(s);
    for (auto& block : s.thermal) block.f[6] = block.f[7] = block.f[8] = 0;
    for (auto& block : s.thermal) block.f[17] = 1000;  // correction on nearly every dot
    const std::vector<std::uint8_t> input = randomImage(s, 8);
    const Output centred = process(s, input);
    s.xOffset = -6;
    const Output shifted = process(s, input);
    for (int p = 0; p < 4; ++p)
        for (int y = 0; y < rows; ++y)
            for (int dot = 0; dot < width; ++dot) {
                const short expected = dot + 6 < width ? centred.at(p, y, dot + 6) : 0;
                ASSERT_EQ(shifted.at(p, y, dot), expected) << "plane " << p << " line " << y << " dot " << dot;
            }
}

} // namespace
