/*
 * Resamples an image to a new size one axis at a time and makes only a window of the result.
 * taps() builds a weight table per axis, and the constructor builds one for the window's columns
 * and one for its rows, then finds the source columns and rows they reach. push() scales one
 * source row horizontally into a buffered row. emitReadyRows() then blends buffered rows
 * vertically into each output row whose last tap has arrived, and recycles rows no later output
 * row needs. Rows must be pushed consecutively from firstRow().
 */
#include "tools/zelprint/row_scaler.h"

#include <algorithm>
#include <cmath>

namespace zelprint {

namespace {

// v rounded half up and kept to 0..255. Sums of non-negative weights times
// bytes are never negative, and v + 0.5f rounds to the same integer part as
// the exact sum, so this equals std::lround without a library call in the
// row loops.
inline std::uint8_t toByte(float v) {
    const int rounded = static_cast<int>(v + 0.5f);
    return static_cast<std::uint8_t>(std::clamp(rounded, 0, 255));
}

} // namespace

// Each destination centre is mapped back into source coordinates and given triangle weights over
// the source pixels strictly inside the radius. For example, from 4 to 2 gives scale 0.5 and
// radius 2; d 0 has centre 0.5, lo 0 and hi 2, weights 0.75, 0.75 and 0.25 summing to 1.75, which
// normalise to about 0.43, 0.43 and 0.14.
RowScaler::Taps RowScaler::taps(unsigned from, unsigned to, unsigned firstWanted, unsigned wanted) {
    Taps t;
    const double scale = static_cast<double>(to) / from;
    const double radius = scale < 1 ? 1 / scale : 1.0;  // support of the triangle, in source pixels
    std::vector<double> weights;
    for (unsigned d = firstWanted; d < firstWanted + wanted; ++d) {
        const double centre = (d + 0.5) / scale - 0.5;
        // floor(x)+1 and ceil(x)-1 are the first and last integers strictly inside the support, so
        // pixels at exactly the radius (weight zero) are left out; both ends are clamped to the
        // source.
        const int lo = std::max(0, static_cast<int>(std::floor(centre - radius)) + 1);
        const int hi = std::min(static_cast<int>(from) - 1, static_cast<int>(std::ceil(centre + radius)) - 1);
        weights.clear();
        double sum = 0;
        for (int s = lo; s <= hi; ++s) {
            const double v = std::max(0.0, 1 - std::abs(s - centre) / radius);
            weights.push_back(static_cast<float>(v));
            sum += v;
        }
        // start is taken before this destination's weights are appended, so it indexes the first
        // of them in both branches below.
        t.start.push_back(static_cast<unsigned>(t.weight.size()));
        if (weights.empty() || sum <= 0) {  // a destination pixel between taps: take the nearest
            const int nearest = std::clamp(static_cast<int>(std::lround(centre)), 0, static_cast<int>(from) - 1);
            t.first.push_back(static_cast<unsigned>(nearest));
            t.count.push_back(1);
            t.weight.push_back(1.0f);
            continue;
        }
        t.first.push_back(static_cast<unsigned>(lo));
        t.count.push_back(static_cast<unsigned>(weights.size()));
        // Dividing by the sum makes the weights add up to 1, so a flat colour stays flat and edge
        // pixels whose support was clamped are not darkened.
        for (double v : weights) t.weight.push_back(static_cast<float>(v / sum));
    }
    return t;
}

RowScaler::RowScaler(unsigned sourceWidth, unsigned sourceHeight, unsigned width, unsigned height, Window window)
    : across_(taps(sourceWidth, width, window.x, window.width)),
      down_(taps(sourceHeight, height, window.y, window.height)),
      out_(window.width, window.height), sums_(static_cast<std::size_t>(window.width) * 3) {
    // Starting from the first entry rather than the zero it was set to lets std::min find the true
    // smallest column; the window needs at least one column and one row, since front() is read.
    firstColumn_ = across_.first.front();
    for (std::size_t i = 0; i < across_.first.size(); ++i) {
        firstColumn_ = std::min(firstColumn_, across_.first[i]);
        endColumn_ = std::max(endColumn_, across_.end(i));
    }
    for (std::size_t i = 0; i < down_.first.size(); ++i) endRow_ = std::max(endRow_, down_.end(i));
    // The buffer starts at the first needed row, so the first accepted push becomes rows_[0].
    rowsBase_ = firstRow();
}

void RowScaler::push(unsigned y, const std::uint8_t* rgb, unsigned from) {
    // Only the exact next expected row is taken; rows outside the needed range, repeated rows or
    // rows after a gap are dropped rather than shifting the buffer.
    if (y < firstRow() || y >= endRow_ || y != rowsBase_ + rows_.size()) return;
    std::vector<std::uint8_t> row;
    // A row buffer already released by emitReadyRows is reused, so the steady state allocates
    // nothing per row.
    if (!spareRows_.empty()) {
        row = std::move(spareRows_.back());
        spareRows_.pop_back();
    }
    row.resize(static_cast<std::size_t>(out_.width) * 3);
    const float* weights = across_.weight.data();
    for (unsigned x = 0; x < out_.width; ++x) {
        float acc[3] = {0, 0, 0};
        // rgb points at source column `from`, so column first[x] lies first[x] - from pixels in;
        // the caller must supply every column from `from` up to endColumn().
        const std::uint8_t* src = rgb + static_cast<std::size_t>(across_.first[x] - from) * 3;
        const float* w = weights + across_.start[x];
        for (unsigned k = 0; k < across_.count[x]; ++k, src += 3)
            for (int c = 0; c < 3; ++c) acc[c] += w[k] * src[c];
        for (int c = 0; c < 3; ++c) row[3 * x + c] = toByte(acc[c]);
    }
    rows_.push_back(std::move(row));
    emitReadyRows();
}

void RowScaler::emitReadyRows() {
    float* acc = sums_.data();
    const std::size_t n = sums_.size();
    // rowsBase_ + rows_.size() is one past the last buffered row; an output row is ready once its
    // taps end there or before. In the 4-to-2 example, output row 0 needs rows 0..2 and comes out
    // on the push of row 2.
    while (nextOut_ < out_.height && down_.end(nextOut_) <= rowsBase_ + rows_.size()) {
        std::fill(sums_.begin(), sums_.end(), 0.0f);
        const float* w = down_.weight.data() + down_.start[nextOut_];
        unsigned s = down_.first[nextOut_];
        for (unsigned k = 0; k < down_.count[nextOut_]; ++k) {
            // The deque holds rows from rowsBase_ on, so source row s sits at index s - rowsBase_.
            const std::uint8_t* src = rows_[s++ - rowsBase_].data();
            const float weight = w[k];
            for (std::size_t i = 0; i < n; ++i) acc[i] += weight * src[i];
        }
        std::uint8_t* dst = out_.at(0, nextOut_);
        for (std::size_t i = 0; i < n; ++i) dst[i] = toByte(acc[i]);
        ++nextOut_;
        // Rows before the next output row's first tap are done with.
        const unsigned keepFrom = nextOut_ < out_.height ? down_.first[nextOut_] : endRow_;
        // After the last output row keepFrom is endRow_, so every buffered row is released.
        while (!rows_.empty() && rowsBase_ < keepFrom) {
            spareRows_.push_back(std::move(rows_.front()));
            rows_.pop_front();
            ++rowsBase_;
        }
    }
}

// Every row the window needs is pushed whole from column 0, so `from` is 0.
RgbImage scaleWindow(const RgbImage& image, unsigned width, unsigned height, Window window) {
    RowScaler scaler(image.width, image.height, width, height, window);
    for (unsigned y = scaler.firstRow(); y < scaler.endRow(); ++y) scaler.push(y, image.at(0, y), 0);
    return scaler.take();
}

} // namespace zelprint
