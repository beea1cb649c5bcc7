/*
 * Copies one plane's sharpening coefficients and energy table into the form the line kernels read;
 * the coefficients are zero when sharpening is off.
 */
#include "imagefx/sharpener.h"

#include <algorithm>

namespace zel::imagefx {

namespace {
constexpr int kMaxEnergy = 1023;
}

void Sharpener::configure(const ImageFxSettings& settings, int plane) {
    const bool on = settings.sharpening != 0;
    settings_ = {.on = on,
                 .kx = on ? settings.kx[plane] : 0,
                 .ky = on ? settings.ky[plane] : 0,
                 .threshold = on ? settings.threshold[plane] : 0};
    for (int level = 0; level < 256; ++level)
        energyTable_[level] = std::min<int>(settings.energy[plane][level], kMaxEnergy);
}

} // namespace zel::imagefx
