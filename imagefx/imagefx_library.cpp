// libimagefx.so: the exported functions. The engine's working state is one
// object per process, created when the library is loaded; a lock serves the
// calls one at a time. No exception leaves an export.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <numeric>

#include "imagefx.h"
#include "imagefx/engine.h"

namespace {

std::mutex engineLock;
zel::imagefx::ImageEngine engine;

// mean[k] = (sum of plane k's `pixels` bytes) / pixels, truncated.
void planeMeans(const std::uint8_t* image, std::uint64_t pixels, unsigned char mean[3]) {
    for (std::uint64_t plane = 0; plane < 3; ++plane) {
        const std::uint8_t* first = image + plane * pixels;
        // 64-bit sum: a plane of 65535 x 65535 bytes of 255 does not fit 32 bits.
        const std::uint64_t sum = std::accumulate(first, first + pixels, std::uint64_t{0});
        mean[plane] = static_cast<unsigned char>(sum / pixels);
    }
}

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
    if (pixels == 0)
        std::fill(mean, mean + 3, 0);
    else
        planeMeans(image, pixels, mean);
    return 0;
}

} // extern "C"
