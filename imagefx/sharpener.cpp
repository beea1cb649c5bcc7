#include "imagefx/sharpener.h"

#include <algorithm>

namespace zel::imagefx {

namespace {
constexpr int kMaxEnergy = 1023;
}

void Sharpener::configure(const ImageFxSettings& settings, int plane) {
    on_ = settings.sharpening != 0;
    kx_ = on_ ? settings.kx[plane] : 0;
    ky_ = on_ ? settings.ky[plane] : 0;
    threshold_ = on_ ? settings.threshold[plane] : 0;
    for (int level = 0; level < 256; ++level)
        energyTable_[level] = static_cast<std::int16_t>(std::min<int>(settings.energy[plane][level], kMaxEnergy));
}

void Sharpener::sharpenedLevels(const std::uint8_t* above, const std::uint8_t* current, const std::uint8_t* below,
                                std::int32_t count) {
    // Arithmetic only, so the compiler can vectorise it. |S| <= 255 and
    // KX, KY <= 65535: the weighted sum stays far inside 32 bits.
    for (std::int32_t x = 0; x < count; ++x) {
        const std::int32_t v = current[x];
        const std::int32_t vertical = deadZone(v - above[x]) + deadZone(v - below[x]);
        const std::int32_t horizontal = deadZone(v - current[x - 1]) + deadZone(v - current[x + 1]);
        const std::int32_t c = std::clamp(v + ((ky_ * vertical + kx_ * horizontal) >> 7), 1, 255);
        levels_[x] = static_cast<std::uint8_t>(v == 0 ? 0 : c);
    }
}

void Sharpener::energyLine(const std::uint8_t* above, const std::uint8_t* current, const std::uint8_t* below,
                           std::int32_t count, std::int16_t* energy) {
    // Without sharpening c = v: 0 stays 0 and every other level is itself.
    const std::uint8_t* levels = current;
    if (on_) {
        sharpenedLevels(above, current, below, count);
        levels = levels_.data();
    }
    for (std::int32_t x = 0; x < count; ++x) energy[x] = energyTable_[levels[x]];
}

} // namespace zel::imagefx
