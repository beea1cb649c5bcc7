#include "colorxform/first_curves_memo.h"

#include <lcms2_plugin.h>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "colorxform/byte_output_curves.h"

namespace colorxform {

namespace {

// The replacing stage's type; LittleCMS treats stages of unknown types as
// opaque.
constexpr auto kMemoCurvesType = static_cast<cmsStageSignature>(0x7A63766D);  // 'zcvm'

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

// The replacing stage's data: the original curve stage, kept for its
// curves, and a memo per curve.
struct MemoCurves {
    explicit MemoCurves(cmsStage* original) : original(original) {
        const auto* data = static_cast<const _cmsStageToneCurvesData*>(cmsStageData(original));
        for (cmsUInt32Number c = 0; c < data->nCurves; ++c) curves.emplace_back(data->TheCurves[c]);
    }
    ~MemoCurves() { cmsStageFree(original); }
    MemoCurves(const MemoCurves&) = delete;
    MemoCurves& operator=(const MemoCurves&) = delete;

    cmsStage* original;
    std::vector<CurveMemo> curves;
};

void evaluate(const cmsFloat32Number in[], cmsFloat32Number out[], const cmsStage* stage) {
    auto* memo = static_cast<MemoCurves*>(cmsStageData(stage));
    for (std::size_t c = 0; c < memo->curves.size(); ++c) out[c] = memo->curves[c](in[c]);
}

void* duplicate(cmsStage* stage) {
    cmsStage* original = cmsStageDup(static_cast<MemoCurves*>(cmsStageData(stage))->original);
    if (!original) return nullptr;
    try {
        return new MemoCurves(original);
    } catch (const std::bad_alloc&) {
        cmsStageFree(original);
        return nullptr;
    }
}

void release(cmsStage* stage) { delete static_cast<MemoCurves*>(cmsStageData(stage)); }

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

    // The memo takes the original stage over only once it is out of the pipeline.
    cmsStage* copy = cmsStageDup(first);
    if (!copy) return false;
    std::unique_ptr<MemoCurves> data;
    try {
        data = std::make_unique<MemoCurves>(copy);
    } catch (const std::bad_alloc&) {
        cmsStageFree(copy);
        return false;
    }
    cmsStage* memo = _cmsStageAllocPlaceholder(cmsGetPipelineContextID(lut), kMemoCurvesType,
                                               cmsStageInputChannels(first), cmsStageOutputChannels(first),
                                               evaluate, duplicate, release, data.get());
    if (!memo) return false;
    data.release();  // the stage owns it now
    return replaceStage(lut, cmsAT_BEGIN, memo);
}

// Replaces the last stage by byte output curves (byte_output_curves.h) when
// it is a curve set and the output is RGB or gray in units 0..1.
bool roundLastCurves(cmsPipeline* lut, cmsUInt32Number outputFormat) {
    const cmsUInt32Number space = T_COLORSPACE(outputFormat);
    if (space != PT_RGB && space != PT_GRAY) return false;
    cmsStage* last = cmsPipelineGetPtrToLastStage(lut);
    if (!last || cmsStageType(last) != cmsSigCurveSetElemType || !cmsStageData(last)) return false;
    cmsStage* rounded = byteOutputCurves(last);
    return rounded && replaceStage(lut, cmsAT_END, rounded);
}

cmsBool optimise(cmsPipeline** lut, cmsUInt32Number, cmsUInt32Number* inputFormat, cmsUInt32Number* outputFormat,
                 cmsUInt32Number* flags) {
    if (!T_FLOAT(*inputFormat) || !T_FLOAT(*outputFormat)) return FALSE;
    bool changed = rememberFirstCurves(*lut);
    if (*flags & kBytesOutFlag) changed = roundLastCurves(*lut, *outputFormat) || changed;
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
