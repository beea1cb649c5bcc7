// A LittleCMS stage that stands in for a curve-set stage and evaluates each
// channel through an object made from that channel's curve (PerCurve, built
// from a const cmsToneCurve* and called with the channel's float). The
// original stage is kept for its curves, which the objects point into.
// Reads _cmsStageToneCurvesData: only for the LittleCMS release the library
// was built against (first_curves_memo.h).
#pragma once

#include <lcms2_plugin.h>

#include <memory>
#include <new>
#include <vector>

namespace colorxform {

template <class PerCurve>
class CurveStage {
public:
    // A stage of type `type` standing in for `curves`, a curve-set stage
    // (copied); null when memory runs out.
    static cmsStage* make(const cmsStage* curves, cmsStageSignature type) {
        cmsStage* copy = cmsStageDup(const_cast<cmsStage*>(curves));
        std::unique_ptr<CurveStage> data(copy ? adopt(copy) : nullptr);
        if (!data) return nullptr;
        cmsStage* stage = _cmsStageAllocPlaceholder(cmsGetStageContextID(curves), type, cmsStageInputChannels(curves),
                                                    cmsStageOutputChannels(curves), evaluate, duplicate, release,
                                                    data.get());
        if (stage) data.release();  // the stage owns it now
        return stage;
    }

    ~CurveStage() { cmsStageFree(original_); }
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

    static void evaluate(const cmsFloat32Number in[], cmsFloat32Number out[], const cmsStage* stage) {
        auto* data = static_cast<CurveStage*>(cmsStageData(stage));
        for (std::size_t c = 0; c < data->curves_.size(); ++c) out[c] = data->curves_[c](in[c]);
    }

    static void* duplicate(cmsStage* stage) {
        cmsStage* original = cmsStageDup(static_cast<CurveStage*>(cmsStageData(stage))->original_);
        return original ? adopt(original) : nullptr;
    }

    static void release(cmsStage* stage) { delete static_cast<CurveStage*>(cmsStageData(stage)); }

    cmsStage* original_;
    std::vector<PerCurve> curves_;
};

} // namespace colorxform
