// Byte output curves give, for every input, the byte of the exact curve:
// a dense sweep of 0..1, the floats around each change of byte, and inputs
// outside 0..1, for rising, falling and wavy curves, with outputs in units
// 0..1 and in percent of ink.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "colorxform/byte_output_curves.h"
#include "colorxform/channel_rule.h"

namespace colorxform {
namespace {

struct CurveCase {
    const char* name;
    cmsToneCurve* (*make)();
    friend void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }
};

cmsToneCurve* inverseGamma() { return cmsBuildGamma(nullptr, 1.0 / 2.2); }

cmsToneCurve* inverseSrgb() {
    const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve* forward = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    cmsToneCurve* inverse = cmsReverseToneCurve(forward);
    cmsFreeToneCurve(forward);
    return inverse;
}

cmsToneCurve* falling() {
    const cmsFloat32Number values[3] = {1.0f, 0.6f, 0.0f};
    return cmsBuildTabulatedToneCurveFloat(nullptr, 3, values);
}

cmsToneCurve* wavy() {  // rises overall but falls back twice
    const cmsUInt16Number values[6] = {0, 30000, 20000, 40000, 39000, 65535};
    return cmsBuildTabulatedToneCurve16(nullptr, 6, values);
}

class ByteOutputCurves : public ::testing::TestWithParam<CurveCase> {};

// The byte of a pipeline output: as it is, or (ink) after LittleCMS's
// output formatter made it percent and the library made it 0..1 again.
std::uint8_t byteOfOutput(float v, OutputUnits units) {
    if (units == OutputUnits::InkPercent)
        v = static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(v) * 100.0)) / 100.0);
    return channelToByte(v);
}

void expectExactBytes(cmsToneCurve* (*make)(), OutputUnits units) {
    cmsToneCurve* curve = make();
    ASSERT_NE(nullptr, curve);
    cmsToneCurve* curves[1] = {curve};
    cmsStage* exact = cmsStageAllocToneCurves(nullptr, 1, curves);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 1, 1);
    ASSERT_TRUE(cmsPipelineInsertStage(pipeline, cmsAT_END, byteOutputCurves(exact, units)));
    const auto byteOf = [&](float x) {
        float out;
        cmsPipelineEvalFloat(&x, &out, pipeline);
        return byteOfOutput(out, units);
    };
    const auto exactByte = [&](float x) { return byteOfOutput(cmsEvalToneCurveFloat(curve, x), units); };

    std::vector<float> inputs = {-1.0f, -1e-6f, 1.0f + 1e-6f, 2.0f, NAN};
    constexpr int kSteps = 1 << 18;
    for (int i = 0; i <= kSteps; ++i) inputs.push_back(static_cast<float>(i) / kSteps);
    for (int i = 0; i < kSteps; ++i) {
        const float a = static_cast<float>(i) / kSteps, b = static_cast<float>(i + 1) / kSteps;
        if (exactByte(a) == exactByte(b)) continue;
        // Around the change: the float where it happens and its neighbours.
        float low = a, high = b;
        while (std::nextafter(low, high) < high) {
            const float middle = low + (high - low) / 2;
            (exactByte(middle) == exactByte(a) ? low : high) = middle;
            if (middle == low && middle == high) break;
        }
        float x = low;
        for (int n = 0; n < 4; ++n) x = std::nextafter(x, 0.0f);
        for (int n = 0; n < 9; ++n, x = std::nextafter(x, 1.0f)) inputs.push_back(x);
    }
    std::size_t wrong = 0;
    for (float x : inputs)
        if (byteOf(x) != exactByte(x) && ++wrong < 5) ADD_FAILURE() << "input " << x;
    EXPECT_EQ(0u, wrong);
    cmsPipelineFree(pipeline);
    cmsStageFree(exact);
    cmsFreeToneCurve(curve);
}

TEST_P(ByteOutputCurves, GiveTheBytesOfTheExactCurve) {
    for (const OutputUnits units : {OutputUnits::Unit, OutputUnits::InkPercent})
        ASSERT_NO_FATAL_FAILURE(expectExactBytes(GetParam().make, units))
            << (units == OutputUnits::Unit ? "units 0..1" : "ink percent");
}

INSTANTIATE_TEST_SUITE_P(Curves, ByteOutputCurves,
                         ::testing::Values(CurveCase{"InverseGamma", inverseGamma},
                                           CurveCase{"InverseSrgb", inverseSrgb}, CurveCase{"Falling", falling},
                                           CurveCase{"Wavy", wavy}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace colorxform
