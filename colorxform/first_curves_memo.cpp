#include "colorxform/first_curves_memo.h"

#include <lcms2_plugin.h>

#include <array>
#include <bit>
#include <cstdint>

#include "colorxform/byte_output_curves.h"
#include "colorxform/curve_stage.h"
#include "colorxform/linear_tables.h"

namespace colorxform {

namespace {

// One curve with the results it has given for the values bytes make. The
// library's channel values are bytes over 255 (ink percentages arrive as
// such after LittleCMS's formatter), so an input is looked up directly at
// the byte it is nearest to, and counts only when its bits are the ones
// remembered there: any other input is evaluated as it comes.
class CurveMemo {
public:
    explicit CurveMemo(const cmsToneCurve* curve) : curve_(curve) {
        keys_.fill(kEmpty);
        values_.fill(0.0f);
    }

    float operator()(float input) {
        const float position = input * 255.0f;
        if (!(position >= 0.0f && position <= 255.0f)) return cmsEvalToneCurveFloat(curve_, input);  // also NaN
        const auto slot = static_cast<unsigned>(position + 0.5f);
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(input);
        if (keys_[slot] == bits) return values_[slot];
        const float result = cmsEvalToneCurveFloat(curve_, input);
        if (keys_[slot] == kEmpty) {
            keys_[slot] = bits;
            values_[slot] = result;
        }
        return result;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;  // a NaN, never a remembered input

    const cmsToneCurve* curve_;
    std::array<std::uint32_t, 256> keys_;
    std::array<float, 256> values_;
};

// Puts `replacement` in the place of the pipeline's first or last stage
// (cmsAT_BEGIN, cmsAT_END); on failure the pipeline stays as it was and the
// replacement is freed.
bool replaceStage(cmsPipeline* lut, cmsStageLoc where, cmsStage* replacement) {
    cmsStage* removed = nullptr;
    cmsPipelineUnlinkStage(lut, where, &removed);
    if (!cmsPipelineInsertStage(lut, where, replacement)) {
        cmsPipelineInsertStage(lut, where, removed);
        cmsStageFree(replacement);
        return false;
    }
    cmsStageFree(removed);
    return true;
}

// Replaces the first stage by its memo when it is a curve set.
bool rememberFirstCurves(cmsPipeline* lut) {
    cmsStage* first = cmsPipelineGetPtrToFirstStage(lut);
    if (!first || cmsStageType(first) != cmsSigCurveSetElemType || !cmsStageData(first)) return false;

    cmsStage* memo = CurveStage<CurveMemo>::make(first, kMemoCurvesType);
    if (!memo) return false;
    return replaceStage(lut, cmsAT_BEGIN, memo);
}

// Replaces the last stage by byte output curves (byte_output_curves.h) when
// it is a curve set and the output is RGB or gray in units 0..1, or ink in
// percent.
bool roundLastCurves(cmsPipeline* lut, cmsUInt32Number outputFormat) {
    const cmsUInt32Number space = T_COLORSPACE(outputFormat);
    const bool ink = space == PT_CMY || space == PT_CMYK;
    if (space != PT_RGB && space != PT_GRAY && !ink) return false;
    cmsStage* last = cmsPipelineGetPtrToLastStage(lut);
    if (!last || cmsStageType(last) != cmsSigCurveSetElemType || !cmsStageData(last)) return false;
    cmsStage* rounded = byteOutputCurves(last, ink ? OutputUnits::InkPercent : OutputUnits::Unit);
    return rounded && replaceStage(lut, cmsAT_END, rounded);
}

cmsBool optimise(cmsPipeline** lut, cmsUInt32Number, cmsUInt32Number* inputFormat, cmsUInt32Number* outputFormat,
                 cmsUInt32Number* flags) {
    // LittleCMS stops at the first optimisation that changes a pipeline:
    // whichever of the two plug-ins comes first, the tables are linear.
    makeTablesLinear(*lut);
    if (!T_FLOAT(*inputFormat) || !T_FLOAT(*outputFormat)) return FALSE;
    bool changed = rememberFirstCurves(*lut);
    if (*flags & kBytesOutFlag) changed = roundLastCurves(*lut, *outputFormat) || changed;
    // No other optimisation touches a float pipeline: this one is the transform's.
    if (auto* seen = static_cast<OptimisedPipeline*>(cmsGetContextUserData(cmsGetPipelineContextID(*lut))))
        seen->pipeline = *lut;
    return changed;
}

cmsPluginOptimization plugin = {
    {cmsPluginMagicNumber, 2060, cmsPluginOptimizationSig, nullptr},
    optimise,
};

} // namespace

bool builtAgainstRunningLittleCms(int runningVersion) { return runningVersion / 10 == LCMS_VERSION / 10; }

void* firstCurvesMemoPlugin() { return builtAgainstRunningLittleCms(cmsGetEncodedCMMversion()) ? &plugin : nullptr; }

} // namespace colorxform
