#include "imagefx/sharpener.h"

#include <algorithm>

namespace zel::imagefx {

namespace {
constexpr int kMaxEnergy = 1023;
}

void Sharpener::configure(const ImageFxSettings& settings, int plane) {
    const bool on = settings.sharpening != 0;
    kx_ = on ? settings.kx[plane] : 0;
    ky_ = on ? settings.ky[plane] : 0;
    const std::int64_t threshold = on ? settings.threshold[plane] : 0;
    for (int d = -256; d < 256; ++d)
        deadZone_[d + 256] = static_cast<std::int16_t>(std::int64_t{d} * d < threshold * threshold ? -d : d);
    for (int level = 0; level < 256; ++level)
        energyTable_[level] = static_cast<std::int16_t>(std::min<int>(settings.energy[plane][level], kMaxEnergy));
}

void Sharpener::energyLine(const std::uint8_t* above, const std::uint8_t* current, const std::uint8_t* below,
                           std::int32_t count, std::int16_t* energy) const {
    for (std::int32_t x = 0; x < count; ++x) {
        const int v = current[x];
        if (v == 0) {
            energy[x] = energyTable_[0];
            continue;
        }
        // |S| <= 255 and KX, KY <= 65535: the weighted sum stays far inside 32 bits.
        const std::int32_t vertical = dz(v - above[x]) + dz(v - below[x]);
        const std::int32_t horizontal = dz(v - current[x - 1]) + dz(v - current[x + 1]);
        const std::int32_t c = std::clamp(v + ((ky_ * vertical + kx_ * horizontal) >> 7), 1, 255);
        energy[x] = energyTable_[c];
    }
}

} // namespace zel::imagefx
