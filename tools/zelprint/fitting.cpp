/*
 * Works out, from sizes alone, how an upright image goes onto a medium, then carries that plan out
 * for an image held in memory. planFit chooses a quarter turn, a scaled size, the window of the
 * scaled image that lands on the medium and that window's left and top offset. fitToMedium turns
 * the image, scales only that window and hands it to onPaper, which copies it row by row onto a
 * medium-sized image. resample reuses the same window scaling for a whole image.
 */
#include "tools/zelprint/fitting.h"

#include <algorithm>
#include <cmath>

namespace zelprint {

namespace {

std::string size(unsigned w, unsigned h) { return std::to_string(w) + "x" + std::to_string(h); }

} // namespace

FitPlan planFit(unsigned width, unsigned height, unsigned mediumWidth, unsigned mediumHeight, Fit fit) {
    FitPlan plan;
    if (width == mediumWidth && height == mediumHeight) {
        plan.scaledWidth = width, plan.scaledHeight = height;
        plan.window = {0, 0, width, height};
        return plan;
    }
    // Landscape on landscape, portrait on portrait.
    const bool turn = width != height && mediumWidth != mediumHeight && (width > height) != (mediumWidth > mediumHeight);
    // A square image or a square medium is never turned; from here on uw x uh is the size after
    // any turn.
    const unsigned uw = turn ? height : width, uh = turn ? width : height;
    if (turn) plan.turn = kClockwise;
    // A match can only be reached here when turn is set, because an unturned match already
    // returned above.
    if (uw == mediumWidth && uh == mediumHeight) {  // only lying the other way
        plan.scaledWidth = uw, plan.scaledHeight = uh;
        plan.window = {0, 0, uw, uh};
        plan.note = "turned from " + size(width, height);
        return plan;
    }
    if (fit == Fit::Exact)
        throw FitError("the image is " + size(width, height) + ", the medium takes " + size(mediumWidth, mediumHeight) +
                       " (--fit contain or cover would scale it)");
    const double sx = static_cast<double>(mediumWidth) / uw;
    const double sy = static_cast<double>(mediumHeight) / uh;
    // Example: 1920x1080 on a 1200x1800 medium is turned to 1080x1920, giving sx 1.111 and sy
    // 0.9375. Contain takes 0.9375 (1013x1800) and cover takes 1.111 (1200x2133).
    const double scale = fit == Fit::Cover ? std::max(sx, sy) : std::min(sx, sy);
    // For example, 100x100 on 1200x1800 with contain gives a scale of 12 and is refused; the
    // message truncates the factor to an int.
    if (scale > kMaxEnlargement)
        throw FitError("the image is " + size(width, height) + ", too small for the " + size(mediumWidth, mediumHeight) +
                       " medium (it would be enlarged " + std::to_string(static_cast<int>(scale)) + " times)");
    // Rounded to the nearest pixel and never below one.
    const unsigned w = std::max(1u, static_cast<unsigned>(std::lround(uw * scale)));
    const unsigned h = std::max(1u, static_cast<unsigned>(std::lround(uh * scale)));
    plan.scaledWidth = w, plan.scaledHeight = h;
    // Centred: margins stay white (contain), overhang is cut (cover).
    const long offX = (static_cast<long>(mediumWidth) - w) / 2;
    const long offY = (static_cast<long>(mediumHeight) - h) / 2;
    const long x0 = std::max(0L, offX), x1 = std::min<long>(mediumWidth, offX + w);
    const long y0 = std::max(0L, offY), y1 = std::min<long>(mediumHeight, offY + h);
    plan.window = {static_cast<unsigned>(x0 - offX), static_cast<unsigned>(y0 - offY), static_cast<unsigned>(x1 - x0),
                   static_cast<unsigned>(y1 - y0)};
    plan.left = static_cast<unsigned>(x0), plan.top = static_cast<unsigned>(y0);
    plan.note = std::string(turn ? "turned, " : "") + (fit == Fit::Cover ? "scaled and cropped" : "scaled") + " from " +
                size(width, height) + " to " + size(w, h);
    return plan;
}

RgbImage onPaper(const RgbImage& part, const FitPlan& plan, unsigned mediumWidth, unsigned mediumHeight) {
    // A part that already fills the medium (an exact fit, or a cover window equal to the medium)
    // is returned unchanged.
    if (part.width == mediumWidth && part.height == mediumHeight) return part;
    RgbImage paper(mediumWidth, mediumHeight);
    // Copies 3 bytes a pixel per row to (left, top+y); the window from planFit keeps part within
    // the medium from that offset.
    for (unsigned y = 0; y < part.height; ++y)
        std::copy_n(part.at(0, y), static_cast<std::size_t>(part.width) * 3, paper.at(plan.left, plan.top + y));
    return paper;
}

Placed fitToMedium(const RgbImage& image, unsigned width, unsigned height, Fit fit) {
    const FitPlan plan = planFit(image.width, image.height, width, height, fit);
    // Turned before scaling, so scaledWidth, scaledHeight and window are all in the turned image's
    // axes.
    const RgbImage upright = turned(image, plan.turn);
    return {onPaper(scaleWindow(upright, plan.scaledWidth, plan.scaledHeight, plan.window), plan, width, height),
            plan.note};
}

RgbImage resample(const RgbImage& image, unsigned width, unsigned height) {
    if (image.width == width && image.height == height) return image;
    return scaleWindow(image, width, height, {0, 0, width, height});
}

} // namespace zelprint
