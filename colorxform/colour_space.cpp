#include "colorxform/colour_space.h"

#include <lcms2.h>

namespace colorxform {

namespace {

// Every signature LittleCMS's enumeration names lies below 2^31 (four
// printable characters), so every number up to this one is a value of the
// enumeration type; larger ones must never be converted to it.
constexpr SpaceSignature kLargestEnumerated = 0x7FFFFFFF;

constexpr SpaceSignature number(cmsColorSpaceSignature space) { return static_cast<SpaceSignature>(space); }

} // namespace

unsigned channelsOf(SpaceSignature space) {
    if (space > kLargestEnumerated) return 0;
    const cmsInt32Number n = cmsChannelsOfColorSpace(static_cast<cmsColorSpaceSignature>(space));
    return n > 0 ? static_cast<unsigned>(n) : 0;
}

FloatEncoding floatEncodingOf(SpaceSignature space) {
    FloatEncoding e;
    if (space == number(cmsSigCmyData) || space == number(cmsSigCmykData)) {
        for (float& s : e.scale) s = 100.0f;
    } else if (space == number(cmsSigLabData)) {
        e.scale[0] = 100.0f;
        e.scale[1] = e.scale[2] = 255.0f;
        e.offset[1] = e.offset[2] = -128.0f;
    } else if (space == number(cmsSigXYZData)) {
        e.scale[0] = e.scale[1] = e.scale[2] = 1.0f + 32767.0f / 32768.0f;
    }
    return e;
}

} // namespace colorxform
