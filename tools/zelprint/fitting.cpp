#include "tools/zelprint/fitting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zelprint {

namespace {

std::string size(unsigned w, unsigned h) { return std::to_string(w) + "x" + std::to_string(h); }

RgbImage turned(const RgbImage& image) {  // 90 degrees clockwise
    RgbImage out(image.height, image.width);
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x)
            std::copy_n(image.at(x, y), 3, out.at(image.height - 1 - y, x));
    return out;
}

// Weights of the source pixels for each destination position along one axis.
struct Taps {
    std::vector<unsigned> first;        // first source index per destination index
    std::vector<std::vector<float>> w;  // normalised weights from `first` on
};

Taps taps(unsigned from, unsigned to) {
    Taps t;
    const double scale = static_cast<double>(to) / from;
    const double radius = scale < 1 ? 1 / scale : 1.0;  // support of the triangle, in source pixels
    for (unsigned d = 0; d < to; ++d) {
        const double centre = (d + 0.5) / scale - 0.5;
        const int lo = std::max(0, static_cast<int>(std::floor(centre - radius)) + 1);
        const int hi = std::min(static_cast<int>(from) - 1, static_cast<int>(std::ceil(centre + radius)) - 1);
        std::vector<float> weights;
        double sum = 0;
        for (int s = lo; s <= hi; ++s) {
            const double v = std::max(0.0, 1 - std::abs(s - centre) / radius);
            weights.push_back(static_cast<float>(v));
            sum += v;
        }
        if (weights.empty() || sum <= 0) {  // a destination pixel between taps: take the nearest
            const int nearest = std::clamp(static_cast<int>(std::lround(centre)), 0, static_cast<int>(from) - 1);
            t.first.push_back(static_cast<unsigned>(nearest));
            t.w.push_back({1.0f});
            continue;
        }
        for (float& v : weights) v = static_cast<float>(v / sum);
        t.first.push_back(static_cast<unsigned>(lo));
        t.w.push_back(std::move(weights));
    }
    return t;
}

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

} // namespace

RgbImage resample(const RgbImage& image, unsigned width, unsigned height) {
    if (image.width == width && image.height == height) return image;
    const Taps across = taps(image.width, width);
    const Taps down = taps(image.height, height);
    RgbImage rows(width, image.height);  // horizontal pass
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            float acc[3] = {0, 0, 0};
            const std::uint8_t* src = image.at(across.first[x], y);
            for (float w : across.w[x]) {
                for (int c = 0; c < 3; ++c) acc[c] += w * src[c];
                src += 3;
            }
            for (int c = 0; c < 3; ++c) rows.at(x, y)[c] = toByte(acc[c]);
        }
    RgbImage out(width, height);  // vertical pass
    std::vector<float> acc(static_cast<std::size_t>(width) * 3);
    for (unsigned y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        unsigned s = down.first[y];
        for (float w : down.w[y]) {
            const std::uint8_t* src = rows.at(0, s++);
            for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += w * src[i];
        }
        std::uint8_t* dst = out.at(0, y);
        for (std::size_t i = 0; i < acc.size(); ++i) dst[i] = toByte(acc[i]);
    }
    return out;
}

Placed fitToMedium(const RgbImage& source, unsigned width, unsigned height, Fit fit) {
    if (source.width == width && source.height == height) return {source, ""};
    if (fit == Fit::Exact)
        throw FitError("the image is " + size(source.width, source.height) + ", the medium takes " +
                       size(width, height) + " (--fit contain or cover would scale it)");
    // Landscape on landscape, portrait on portrait.
    const bool turn = source.width != source.height && width != height &&
                      (source.width > source.height) != (width > height);
    RgbImage turnedCopy;
    if (turn) turnedCopy = turned(source);
    const RgbImage& upright = turn ? turnedCopy : source;
    const double sx = static_cast<double>(width) / upright.width;
    const double sy = static_cast<double>(height) / upright.height;
    const double scale = fit == Fit::Cover ? std::max(sx, sy) : std::min(sx, sy);
    if (scale > kMaxEnlargement)
        throw FitError("the image is " + size(source.width, source.height) + ", too small for the " +
                       size(width, height) + " medium (it would be enlarged " +
                       std::to_string(static_cast<int>(scale)) + " times)");
    const unsigned w = std::max(1u, static_cast<unsigned>(std::lround(upright.width * scale)));
    const unsigned h = std::max(1u, static_cast<unsigned>(std::lround(upright.height * scale)));
    const RgbImage scaled = resample(upright, w, h);
    Placed placed{RgbImage(width, height), std::string(turn ? "turned, " : "") +
                                               (fit == Fit::Cover ? "scaled and cropped" : "scaled") + " from " +
                                               size(source.width, source.height) + " to " + size(w, h)};
    // Centre the scaled image: margins stay white (contain), overhang is cut (cover).
    const long offX = (static_cast<long>(width) - w) / 2;
    const long offY = (static_cast<long>(height) - h) / 2;
    for (unsigned y = 0; y < height; ++y) {
        const long sy0 = y - offY;
        if (sy0 < 0 || sy0 >= static_cast<long>(h)) continue;
        const long x0 = std::max(0L, offX);
        const long x1 = std::min<long>(width, offX + w);
        std::copy_n(scaled.at(static_cast<unsigned>(x0 - offX), static_cast<unsigned>(sy0)), (x1 - x0) * 3,
                    placed.image.at(static_cast<unsigned>(x0), y));
    }
    return placed;
}

} // namespace zelprint
