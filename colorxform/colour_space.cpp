#include "colorxform/colour_space.h"

namespace colorxform {

unsigned channelsOf(cmsColorSpaceSignature space) {
    const cmsInt32Number n = cmsChannelsOfColorSpace(space);
    return n > 0 ? static_cast<unsigned>(n) : 0;
}

FloatEncoding floatEncodingOf(cmsColorSpaceSignature space) {
    FloatEncoding e;
    switch (space) {
    case cmsSigCmyData:
    case cmsSigCmykData:
        for (float& s : e.scale) s = 100.0f;
        break;
    case cmsSigLabData:
        e.scale[0] = 100.0f;
        e.scale[1] = e.scale[2] = 255.0f;
        e.offset[1] = e.offset[2] = -128.0f;
        break;
    case cmsSigXYZData:
        e.scale[0] = e.scale[1] = e.scale[2] = 1.0f + 32767.0f / 32768.0f;
        break;
    default:
        break;
    }
    return e;
}

} // namespace colorxform
