// What the colour adjustment needs of the session's colour world: the ICC
// step builds it from two profiles and applies it to the caller's image. The
// session resolves libcolorxform.so at run time and serialises its use; this
// interface keeps the adjustment free of that machinery (and lets tests pass
// the real library or a double).
#pragma once

#include <cstdint>

namespace zel {

class ColourWorldAccess {
public:
    virtual ~ColourWorldAccess() = default;

    // Stores the two profile paths (a null path as an empty one) and builds
    // the colour world for 3 input and 3 output channels with `intent` and
    // the session's current output tables. Returns 0 when a world was built,
    // else the build's result code (1000, 1003, 1005 or 1006). The world stays
    // in force for later pages.
    virtual std::uint16_t build(const char* sourceProfile, const char* destinationProfile, int intent) = 0;

    // Converts width x height RGB pixels in place, as one pixel map. False
    // when the library converts nothing.
    virtual bool apply(std::uint8_t* rgb, std::uint32_t width, std::uint32_t height) = 0;
};

} // namespace zel
