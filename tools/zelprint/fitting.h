// Placing an image on a medium (or on one panel of it): used as it is when
// the sizes agree; otherwise turned by 90 degrees when that suits the
// medium's orientation, then scaled to fit inside on white or to fill with
// the overhang cropped, or refused.
#pragma once

#include <stdexcept>
#include <string>

#include "tools/zelprint/command_line.h"
#include "tools/zelprint/rgb_image.h"

namespace zelprint {

class FitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Enlarging more than this makes a blurred print of a small picture (an icon,
// a thumbnail): such an image is refused.
inline constexpr double kMaxEnlargement = 8.0;

struct Placed {
    RgbImage image;    // exactly width x height
    std::string note;  // what was done ("scaled from 1920x1080"), empty when nothing
};

Placed fitToMedium(const RgbImage& image, unsigned width, unsigned height, Fit fit);

// Resamples the whole of `image` to width x height (triangle filter, widened
// when shrinking so every source pixel counts).
RgbImage resample(const RgbImage& image, unsigned width, unsigned height);

} // namespace zelprint
