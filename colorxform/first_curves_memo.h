// A LittleCMS optimisation plug-in that makes float transforms remember the
// results of their first stage when that stage is a set of per-channel tone
// curves (as in every matrix-shaper and most LUT profiles).
//
// The library feeds its transforms channel values made from bytes, so each
// input channel of the first stage only ever sees 256 distinct values, and
// each curve is a pure function of its channel (often a pow()). The plug-in
// replaces the stage by one that evaluates each curve once per distinct
// input value, with LittleCMS's own cmsEvalToneCurveFloat, and looks the
// result up afterwards: the transform's results are bit for bit those of the
// unmodified transform. It only touches float-to-float transforms, and only
// in a context created with it. Transforms created with kBytesOutFlag also
// get byte output curves (byte_output_curves.h) as their last stage.
#pragma once

#include <lcms2.h>

namespace colorxform {

// The pipeline of the float transform last built in a context whose user
// data is an OptimisedPipeline, as the plug-in leaves it; null when the
// plug-in did not see the transform (the LittleCMS release differs, or the
// transform reduced to nothing). Valid as long as that transform lives.
struct OptimisedPipeline {
    const cmsPipeline* pipeline = nullptr;
};

// The plug-in, for cmsCreateContext; static, it outlives every context.
// It reads the curve stage's data through LittleCMS's plug-in structures,
// whose layout only the LittleCMS release the library was built against
// guarantees: when another release is running, null (plain float
// transforms, the same results, slower).
void* firstCurvesMemoPlugin();

// Whether the running LittleCMS is the release (major.minor) of the headers
// the library was built with.
bool builtAgainstRunningLittleCms(int runningVersion);

} // namespace colorxform
