#include "colorxform/block_pipeline.h"

#include <lcms2_plugin.h>

#include <algorithm>
#include <new>
#include <utility>

#include "colorxform/curve_stage.h"

namespace colorxform {

namespace {

// Pixels per pass through the steps.
constexpr std::size_t kChunk = 512;

struct PipelineFree {
    void operator()(cmsPipeline* p) const { cmsPipelineFree(p); }
};

// A copy of a colour table interpolates as the table it was made from:
// LittleCMS chooses the interpolation afresh for a copy.
void interpolateAs(cmsStage* copy, const cmsStage* original) {
    if (cmsStageType(original) != cmsSigCLutElemType) return;
    const auto* from = static_cast<const _cmsStageCLutData*>(cmsStageData(original));
    auto* to = static_cast<_cmsStageCLutData*>(cmsStageData(copy));
    if (from && to && from->Params && to->Params) to->Params->Interpolation = from->Params->Interpolation;
}

// A pipeline of copies of the stages [first, last); null when memory runs out.
cmsPipeline* copyOfStages(const cmsStage* first, const cmsStage* last) {
    cmsPipeline* copy = cmsPipelineAlloc(cmsGetStageContextID(first), cmsStageInputChannels(first),
                                         cmsStageOutputChannels(first));
    if (!copy) return nullptr;
    for (const cmsStage* s = first; s != last; s = cmsStageNext(s)) {
        cmsStage* stage = cmsStageDup(const_cast<cmsStage*>(s));
        if (!stage || !cmsPipelineInsertStage(copy, cmsAT_END, stage)) {
            if (stage) cmsStageFree(stage);
            cmsPipelineFree(copy);
            return nullptr;
        }
        interpolateAs(stage, s);
    }
    return copy;
}

// Whether the block form evaluates `stage` itself rather than through LittleCMS.
bool ownStep(const cmsStage* stage) {
    const cmsStageSignature type = cmsStageType(stage);
    return CurveStageBlock::of(stage) ||
           (type == cmsSigMatrixElemType && cmsStageData(stage)) ||
           (type == cmsSigCurveSetElemType && cmsStageData(stage) &&
            static_cast<const _cmsStageToneCurvesData*>(cmsStageData(stage))->TheCurves);
}

} // namespace

// One step over a chunk of pixels: a curve stage of the library's, a set of
// tone curves, a matrix, or a run of other stages evaluated pixel by pixel.
struct BlockPipeline::Step {
    unsigned inputs;
    unsigned outputs;
    CurveStageBlock* ownCurves = nullptr;
    const _cmsStageToneCurvesData* curves = nullptr;
    const _cmsStageMatrixData* matrix = nullptr;
    std::unique_ptr<cmsPipeline, PipelineFree> others;

    void run(const float* in, float* out, std::size_t count, unsigned stride) const {
        if (ownCurves) return ownCurves->evaluate(in, out, count, stride);
        if (curves) return evaluateCurves(in, out, count, stride);
        if (matrix) return multiply(in, out, count, stride);
        for (std::size_t i = 0; i < count; ++i) cmsPipelineEvalFloat(in + i * stride, out + i * stride, others.get());
    }

    // LittleCMS's curve-set stage: each channel through its curve.
    void evaluateCurves(const float* in, float* out, std::size_t count, unsigned stride) const {
        for (cmsUInt32Number c = 0; c < curves->nCurves; ++c) {
            const cmsToneCurve* curve = curves->TheCurves[c];
            for (std::size_t i = 0; i < count; ++i)
                out[i * stride + c] = cmsEvalToneCurveFloat(curve, in[i * stride + c]);
        }
    }

    // LittleCMS's matrix stage: each output the sum, in double and in input
    // order from 0, of input times coefficient, then its offset, rounded to float.
    void multiply(const float* in, float* out, std::size_t count, unsigned stride) const {
        const double* m = matrix->Double;
        const double* offset = matrix->Offset;
        for (std::size_t i = 0; i < count; ++i, in += stride, out += stride) {
            for (unsigned o = 0; o < outputs; ++o) {
                double sum = 0;
                for (unsigned j = 0; j < inputs; ++j) sum += in[j] * m[o * inputs + j];
                if (offset) sum += offset[o];
                out[o] = static_cast<float>(sum);
            }
        }
    }
};

std::unique_ptr<BlockPipeline> BlockPipeline::make(const cmsPipeline* pipeline) {
    std::unique_ptr<BlockPipeline> block(new (std::nothrow) BlockPipeline);
    if (!block) return nullptr;
    try {
        block->inputs_ = cmsPipelineInputChannels(pipeline);
        block->outputs_ = cmsPipelineOutputChannels(pipeline);
        unsigned widest = std::max(block->inputs_, block->outputs_);
        const cmsStage* stage = cmsPipelineGetPtrToFirstStage(pipeline);
        while (stage) {
            Step step{cmsStageInputChannels(stage), cmsStageOutputChannels(stage), nullptr, nullptr, nullptr, nullptr};
            widest = std::max({widest, step.inputs, step.outputs});
            const cmsStage* next = cmsStageNext(stage);
            const cmsStageSignature type = cmsStageType(stage);
            if (!ownStep(stage)) {
                // The run of stages the block form does not evaluate itself.
                while (next && !ownStep(next)) {
                    widest = std::max({widest, cmsStageInputChannels(next), cmsStageOutputChannels(next)});
                    next = cmsStageNext(next);
                }
                step.others.reset(copyOfStages(stage, next));
                if (!step.others) return nullptr;
                step.outputs = cmsPipelineOutputChannels(step.others.get());
            } else if (!(step.ownCurves = CurveStageBlock::of(stage))) {
                const void* data = cmsStageData(stage);
                if (type == cmsSigMatrixElemType)
                    step.matrix = static_cast<const _cmsStageMatrixData*>(data);
                else
                    step.curves = static_cast<const _cmsStageToneCurvesData*>(data);
            }
            block->steps_.push_back(std::move(step));
            stage = next;
        }
        block->stride_ = widest;
        for (std::vector<float>& b : block->buffers_) b.resize(kChunk * widest);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return block;
}

BlockPipeline::~BlockPipeline() = default;

void BlockPipeline::evaluate(const float* in, float* out, std::size_t count) {
    for (std::size_t first = 0; first < count; first += kChunk) {
        const std::size_t n = std::min(kChunk, count - first);
        float* a = buffers_[0].data();
        float* b = buffers_[1].data();
        for (std::size_t i = 0; i < n; ++i)
            std::copy_n(in + (first + i) * inputs_, inputs_, a + i * stride_);
        for (const Step& step : steps_) {
            step.run(a, b, n, stride_);
            std::swap(a, b);
        }
        for (std::size_t i = 0; i < n; ++i)
            std::copy_n(a + i * stride_, outputs_, out + (first + i) * outputs_);
    }
}

} // namespace colorxform
