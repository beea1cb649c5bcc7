// What the library needs to know about an ICC colour space: its channel
// count, and the units in which LittleCMS's floating-point transform takes
// and gives its channels.
#pragma once

#include <cstdint>

namespace colorxform {

// A colour-space signature as the profile header holds it ("RGB " is
// 0x52474220). Kept as a number: a header may hold any value, and only
// values of the enumeration may be stored in LittleCMS's enumeration type.
using SpaceSignature = std::uint32_t;

// The most channels a colour world handles: a pixel is an array of four.
inline constexpr unsigned kMaxChannels = 4;

// Channels of a colour-space signature (3 for RGB, Lab, XYZ ..., 4 for CMYK,
// 1 for Gray, n for the n-colour spaces); 0 for a signature LittleCMS does
// not know, whatever its value.
unsigned channelsOf(SpaceSignature space);

// Maps channel values 0..1 to LittleCMS's float units and back, per channel:
// units = channel * scale + offset.
struct FloatEncoding {
    float scale[kMaxChannels] = {1, 1, 1, 1};
    float offset[kMaxChannels] = {0, 0, 0, 0};

    // In float, as the product is handed to LittleCMS as a float.
    float toUnits(unsigned c, float channel) const { return channel * scale[c] + offset[c]; }
    // In double, stored as a float channel.
    float fromUnits(unsigned c, float units) const {
        return static_cast<float>((static_cast<double>(units) - offset[c]) / scale[c]);
    }
};

// Ink spaces (CMY, CMYK) in percent, Lab in its own units (L 0..100, a and b
// -128..127), XYZ up to 1 + 32767/32768; every other space is 0..1.
FloatEncoding floatEncodingOf(SpaceSignature space);

} // namespace colorxform
