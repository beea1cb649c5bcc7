// The eight ways an image can lie (the EXIF orientations): a quarter turn
// and mirrorings, composed and applied to small images. Large photos are
// scaled in the orientation they are stored in and turned afterwards, so the
// big decoded image never has to be held for turning.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/zelprint/rgb_image.h"

namespace zelprint {

// Output pixel (x, y) is input pixel (sx, sy) with (u, v) = swap ? (y, x) :
// (x, y), sx = mirrorX ? inWidth - 1 - u : u, sy = mirrorY ? inHeight - 1 - v : v.
struct Turn {
    bool swap = false;
    bool mirrorX = false;
    bool mirrorY = false;

    bool identity() const { return !swap && !mirrorX && !mirrorY; }
    // The input pixel of output pixel (x, y), for an input of inWidth x inHeight.
    void source(unsigned inWidth, unsigned inHeight, unsigned x, unsigned y, unsigned& sx, unsigned& sy) const {
        const unsigned u = swap ? y : x, v = swap ? x : y;
        sx = mirrorX ? inWidth - 1 - u : u;
        sy = mirrorY ? inHeight - 1 - v : v;
    }
};

inline constexpr Turn kClockwise{true, false, true};

// The turn that makes a stored image upright for EXIF orientation 1..8
// (other values: none).
Turn uprightTurn(int exifOrientation);
// `first` and then `second`, as one turn.
Turn followedBy(const Turn& first, const Turn& second);
RgbImage turned(const RgbImage& image, const Turn& turn);

// The orientation tag of an EXIF block (from "Exif\0\0" or from the TIFF
// header on); 1 when there is none or the block cannot be read.
int exifOrientation(const std::uint8_t* data, std::size_t size);

} // namespace zelprint
