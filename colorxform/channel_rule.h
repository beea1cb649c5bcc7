// The conversion rule between 8-bit values and the transform's channels:
// a byte b enters as the 32-bit float b / 255.0; a channel c leaves as
// (int)(c * 255.0 + 0.5) & 0xFF after c has been clamped to its device
// range 0..1 (NaN counts as 0). Without the clamp an out-of-gamut 1.02 would
// wrap to 5 and a -0.1 to 231.
#pragma once

#include <cstdint>

namespace colorxform {

inline float byteToChannel(std::uint8_t value) {
    return static_cast<float>(value / 255.0);
}

inline std::uint8_t channelToByte(float channel) {
    double c = channel;
    if (!(c > 0.0)) c = 0.0;  // also NaN
    if (c > 1.0) c = 1.0;
    return static_cast<std::uint8_t>(static_cast<long>(c * 255.0 + 0.5) & 0xFF);
}

} // namespace colorxform
