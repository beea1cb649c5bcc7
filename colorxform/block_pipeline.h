// A LittleCMS float pipeline evaluated a block of pixels at a time, stage
// after stage, with the results of evaluating it pixel by pixel: the
// library's own stages (curve_stage.h) and the matrices run as loops over
// the block, in LittleCMS's arithmetic (the matrix sums in double, in the
// same order); every other run of stages goes pixel by pixel through a
// pipeline of copies of them. Saves LittleCMS's per-pixel work around the
// stages (formatters, clearing, copying, dispatch).
//
// The pipeline must outlive the object; the matrix arithmetic is that of
// the LittleCMS release the library was built against (first_curves_memo.h).
#pragma once

#include <lcms2.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace colorxform {

class BlockPipeline {
public:
    // The block form of `pipeline`; null when memory runs out.
    static std::unique_ptr<BlockPipeline> make(const cmsPipeline* pipeline);
    ~BlockPipeline();
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    unsigned inputChannels() const { return inputs_; }
    unsigned outputChannels() const { return outputs_; }

    // `count` pixels of inputChannels() values from `in` to outputChannels()
    // values each at `out`, in the pipeline's own units.
    void evaluate(const float* in, float* out, std::size_t count);

private:
    struct Step;
    BlockPipeline() = default;

    unsigned inputs_ = 0;
    unsigned outputs_ = 0;
    unsigned stride_ = 0;  // floats per pixel in the block buffers
    std::vector<Step> steps_;  // in pipeline order
    std::vector<float> buffers_[2];
};

} // namespace colorxform
