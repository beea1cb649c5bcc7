// libimagefx.so: the exported functions. The engine's working state is one
// object per process, created when the library is loaded; a lock serves the
// calls one at a time. No exception leaves an export.
#include <cstdint>
#include <mutex>

#include "imagefx.h"
#include "imagefx/image_engine.h"
#include "imagefx/plane_average.h"

namespace {

std::mutex engineLock;
zel::imagefx::ImageEngine engine;

} // namespace

extern "C" {

IMAGEFX_API int IMAGEFX_CALL ImageProcessing(const unsigned char* input, short* output,
                                             const ImageFxSettings* settings) {
    if (!settings) return -1;
    const std::uint64_t rows = settings->rows;
    if ((!input && rows * settings->width != 0) || (!output && rows * settings->headWidth != 0)) return -1;
    try {
        std::lock_guard<std::mutex> lock(engineLock);
        engine.process(input, output, *settings);
        return 0;
    } catch (...) {
        return -1;
    }
}

IMAGEFX_API int IMAGEFX_CALL ImageAvrCalc(const unsigned char* image, unsigned short width,
                                          unsigned short height, unsigned char mean[3]) {
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (!mean || (!image && pixels != 0)) return -1;
    const auto means = zel::imagefx::planeMeans(image, pixels);
    for (int k = 0; k < 3; ++k) mean[k] = means[k];
    return 0;
}

} // extern "C"
