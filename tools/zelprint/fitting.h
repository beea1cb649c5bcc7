// Placing an image on a medium (or on one panel of it): used as it is when
// the sizes agree; otherwise turned by 90 degrees when that suits the
// medium's orientation, then scaled to fit inside on white or to fill with
// the overhang cropped, or refused. The plan is made from the image's size
// alone, before it is decoded, so decoding can scale and crop as it goes.
#pragma once

#include <stdexcept>
#include <string>

#include "tools/zelprint/command_line.h"
#include "tools/zelprint/orientation.h"
#include "tools/zelprint/rgb_image.h"
#include "tools/zelprint/row_scaler.h"

namespace zelprint {

class FitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Enlarging more than this makes a blurred print of a small picture (an icon,
// a thumbnail): such an image is refused.
inline constexpr double kMaxEnlargement = 8.0;

struct FitPlan {
    Turn turn;                // applied to the upright image first
    unsigned scaledWidth = 0;  // the turned image scaled to this size
    unsigned scaledHeight = 0;
    Window window;            // the part of the scaled image on the medium
    unsigned left = 0, top = 0;  // where that part goes; the rest stays white
    std::string note;         // what was done ("scaled from 1920x1080"), empty when nothing
};

// For an (upright) image of width x height on a medium of mediumWidth x mediumHeight.
FitPlan planFit(unsigned width, unsigned height, unsigned mediumWidth, unsigned mediumHeight, Fit fit);

struct Placed {
    RgbImage image;    // exactly the medium's size
    std::string note;
};

// The window of the scaled image (`part`, already turned) put on white paper.
RgbImage onPaper(const RgbImage& part, const FitPlan& plan, unsigned mediumWidth, unsigned mediumHeight);

// An image in memory placed on the medium.
Placed fitToMedium(const RgbImage& image, unsigned width, unsigned height, Fit fit);

// Resamples the whole of `image` to width x height.
RgbImage resample(const RgbImage& image, unsigned width, unsigned height);

} // namespace zelprint
