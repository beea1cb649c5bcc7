// A pipeline evaluated a block at a time gives, bit for bit, what LittleCMS
// gives pixel by pixel: tone curves, matrices with and without offsets, a
// colour table between them (evaluated through LittleCMS), the library's
// byte output curves, channel counts changing along the way, more pixels
// than one pass holds, and inputs outside 0..1.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "colorxform/block_pipeline.h"
#include "colorxform/byte_output_curves.h"

namespace colorxform {
namespace {

// Frees the pipeline on any exit, a failed ASSERT included.
struct PipelineFree {
    void operator()(cmsPipeline* p) const { cmsPipelineFree(p); }
};
using PipelinePtr = std::unique_ptr<cmsPipeline, PipelineFree>;

// Tabulated curves share one five-point table; the others have gammas 1.8, 2.0, 2.2 per channel,
// so mixed-up channels show.
cmsStage* curves(unsigned channels, bool tabulated) {
    std::vector<cmsToneCurve*> set;
    for (unsigned c = 0; c < channels; ++c) {
        if (tabulated) {
            const cmsUInt16Number values[5] = {0, 9000, 30000, 52000, 65535};
            set.push_back(cmsBuildTabulatedToneCurve16(nullptr, 5, values));
        } else {
            set.push_back(cmsBuildGamma(nullptr, 1.8 + 0.2 * c));
        }
    }
    cmsStage* stage = cmsStageAllocToneCurves(nullptr, channels, set.data());
    // The stage keeps its own copies of the curves, so these are freed here.
    for (cmsToneCurve* curve : set) cmsFreeToneCurve(curve);
    return stage;
}

// Seed 7 gives the same table every run; the size, five points per axis, is for three inputs, the
// only count used here.
cmsStage* table(unsigned inputs, unsigned outputs) {
    std::mt19937 random(7);
    std::vector<cmsUInt16Number> values(5 * 5 * 5 * outputs);
    for (cmsUInt16Number& v : values) v = static_cast<cmsUInt16Number>(random());
    return cmsStageAllocCLut16bit(nullptr, 5, inputs, outputs, values.data());
}

// Three curves, a 3x3 matrix with offset, a table from three channels to four, four tabulated
// curves, a matrix from four back to three without offset, then byte output curves.
PipelinePtr mixedPipeline() {
    PipelinePtr p(cmsPipelineAlloc(nullptr, 3, 3));
    const cmsFloat64Number rgbToXyz[9] = {0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141};
    const cmsFloat64Number offset[3] = {0.01, -0.02, 0.003};
    const cmsFloat64Number fourToThree[12] = {0.5, 0.25, 0.125, 0.1, 0.3, 0.3, 0.3, 0.1, -0.2, 0.4, 0.6, 0.2};
    // `last` only serves as the curves byteOutputCurves is built from, and is freed after the
    // call.
    cmsStage* last = curves(3, false);
    cmsStage* stages[] = {curves(3, false),
                          cmsStageAllocMatrix(nullptr, 3, 3, rgbToXyz, offset),
                          table(3, 4),
                          curves(4, true),
                          cmsStageAllocMatrix(nullptr, 3, 4, fourToThree, nullptr),
                          byteOutputCurves(last)};
    cmsStageFree(last);
    // The pipeline takes ownership of each inserted stage.
    for (cmsStage* s : stages) cmsPipelineInsertStage(p.get(), cmsAT_END, s);
    return p;
}

TEST(BlockPipeline, GivesLittleCmsResultsPixelByPixel) {
    const PipelinePtr pipeline = mixedPipeline();
    // Six stages confirm that every insertion succeeded.
    ASSERT_EQ(6u, cmsPipelineStageCount(pipeline.get()));
    const std::unique_ptr<BlockPipeline> block = BlockPipeline::make(pipeline.get());
    ASSERT_TRUE(block);
    ASSERT_EQ(3u, block->inputChannels());
    ASSERT_EQ(3u, block->outputChannels());

    // The first four pixels are black, white, one outside 0..1 and one with NaN; random pixels
    // fill the rest to 1500.
    std::vector<float> in = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, -0.1f, 1.2f, 0.5f, NAN, 0.5f, 0.25f};
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    while (in.size() < 3 * 1500) in.push_back(unit(random));
    const std::size_t count = in.size() / 3;
    std::vector<float> out(in.size());
    block->evaluate(in.data(), out.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
        float expected[3];
        cmsPipelineEvalFloat(&in[3 * i], expected, pipeline.get());
        // memcmp demands identical bits, so NaN outputs must match too and -0 differs from 0.
        ASSERT_EQ(0, std::memcmp(expected, &out[3 * i], sizeof expected)) << "pixel " << i;
    }
}

} // namespace
} // namespace colorxform
