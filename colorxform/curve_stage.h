// A LittleCMS stage that stands in for a curve-set stage and evaluates each
// channel through an object made from that channel's curve (PerCurve, built
// from a const cmsToneCurve* and called with the channel's float). The
// original stage is kept for its curves, which the objects point into.
// Reads _cmsStageToneCurvesData: only for the LittleCMS release the library
// was built against (first_curves_memo.h).
#pragma once

#include <lcms2_plugin.h>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace colorxform {

// The types of the library's curve stages; LittleCMS treats stages of
// unknown types as opaque.
inline constexpr auto kMemoCurvesType = static_cast<cmsStageSignature>(0x7A63766D);  // 'zcvm'
inline constexpr auto kByteCurvesType = static_cast<cmsStageSignature>(0x7A627963);  // 'zbyc'

// What every curve stage of the library can do beside LittleCMS's one pixel
// at a time: `count` pixels, `stride` floats apart, each through the curves.
class CurveStageBlock {
public:
    virtual void evaluate(const float* in, float* out, std::size_t count, unsigned stride) = 0;

    // The block form of `stage` when it is one of the library's curve stages, or null.
    static CurveStageBlock* of(const cmsStage* stage) {
        const cmsStageSignature type = cmsStageType(stage);
        if (type != kMemoCurvesType && type != kByteCurvesType) return nullptr;
        return static_cast<CurveStageBlock*>(cmsStageData(stage));
    }

protected:
    ~CurveStageBlock() = default;
};

template <class PerCurve>
class CurveStage final : public CurveStageBlock {
public:
    // A stage of type `type` standing in for `curves`, a curve-set stage
    // (copied); null when memory runs out.
    static cmsStage* make(const cmsStage* curves, cmsStageSignature type) {
        cmsStage* copy = cmsStageDup(const_cast<cmsStage*>(curves));
        std::unique_ptr<CurveStage> data(copy ? adopt(copy) : nullptr);
        if (!data) return nullptr;
        cmsStage* stage = _cmsStageAllocPlaceholder(cmsGetStageContextID(curves), type, cmsStageInputChannels(curves),
                                                    cmsStageOutputChannels(curves), evaluate, duplicate, release,
                                                    static_cast<CurveStageBlock*>(data.get()));
        if (stage) data.release();  // the stage owns it now
        return stage;
    }

    ~CurveStage() { cmsStageFree(original_); }

    void evaluate(const float* in, float* out, std::size_t count, unsigned stride) override {
        for (std::size_t c = 0; c < curves_.size(); ++c)
            for (std::size_t i = 0; i < count; ++i) out[i * stride + c] = curves_[c](in[i * stride + c]);
    }
    CurveStage(const CurveStage&) = delete;
    CurveStage& operator=(const CurveStage&) = delete;

private:
    explicit CurveStage(cmsStage* original) : original_(original) {
        const auto* data = static_cast<const _cmsStageToneCurvesData*>(cmsStageData(original));
        for (cmsUInt32Number c = 0; c < data->nCurves; ++c) curves_.emplace_back(data->TheCurves[c]);
    }

    // The data for `original`, which it takes over; null (and `original`
    // freed) when memory runs out.
    static CurveStage* adopt(cmsStage* original) {
        try {
            return new CurveStage(original);
        } catch (const std::bad_alloc&) {
            cmsStageFree(original);
            return nullptr;
        }
    }

    static CurveStage* dataOf(const cmsStage* stage) {
        return static_cast<CurveStage*>(static_cast<CurveStageBlock*>(cmsStageData(stage)));
    }

    static void evaluate(const cmsFloat32Number in[], cmsFloat32Number out[], const cmsStage* stage) {
        CurveStage* data = dataOf(stage);
        for (std::size_t c = 0; c < data->curves_.size(); ++c) out[c] = data->curves_[c](in[c]);
    }

    static void* duplicate(cmsStage* stage) {
        cmsStage* original = cmsStageDup(dataOf(stage)->original_);
        return original ? static_cast<CurveStageBlock*>(adopt(original)) : nullptr;
    }

    static void release(cmsStage* stage) { delete dataOf(stage); }

    cmsStage* original_;
    std::vector<PerCurve> curves_;
};

} // namespace colorxform
