#include "tools/zelprint/row_scaler.h"

#include <algorithm>
#include <cmath>

namespace zelprint {

namespace {

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

} // namespace

RowScaler::Taps RowScaler::taps(unsigned from, unsigned to, unsigned firstWanted, unsigned wanted) {
    Taps t;
    const double scale = static_cast<double>(to) / from;
    const double radius = scale < 1 ? 1 / scale : 1.0;  // support of the triangle, in source pixels
    for (unsigned d = firstWanted; d < firstWanted + wanted; ++d) {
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

RowScaler::RowScaler(unsigned sourceWidth, unsigned sourceHeight, unsigned width, unsigned height, Window window)
    : across_(taps(sourceWidth, width, window.x, window.width)),
      down_(taps(sourceHeight, height, window.y, window.height)),
      out_(window.width, window.height) {
    firstColumn_ = across_.first.front();
    for (std::size_t i = 0; i < across_.first.size(); ++i) {
        firstColumn_ = std::min(firstColumn_, across_.first[i]);
        endColumn_ = std::max(endColumn_, across_.first[i] + static_cast<unsigned>(across_.w[i].size()));
    }
    for (std::size_t i = 0; i < down_.first.size(); ++i)
        endRow_ = std::max(endRow_, down_.first[i] + static_cast<unsigned>(down_.w[i].size()));
    rowsBase_ = firstRow();
}

void RowScaler::push(unsigned y, const std::uint8_t* rgb, unsigned from) {
    if (y < firstRow() || y >= endRow_ || y != rowsBase_ + rows_.size()) return;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(out_.width) * 3);
    for (unsigned x = 0; x < out_.width; ++x) {
        float acc[3] = {0, 0, 0};
        const std::uint8_t* src = rgb + static_cast<std::size_t>(across_.first[x] - from) * 3;
        for (float w : across_.w[x]) {
            for (int c = 0; c < 3; ++c) acc[c] += w * src[c];
            src += 3;
        }
        for (int c = 0; c < 3; ++c) row[3 * x + c] = toByte(acc[c]);
    }
    rows_.push_back(std::move(row));
    emitReadyRows();
}

void RowScaler::emitReadyRows() {
    std::vector<float> acc(static_cast<std::size_t>(out_.width) * 3);
    while (nextOut_ < out_.height &&
           down_.first[nextOut_] + down_.w[nextOut_].size() <= rowsBase_ + rows_.size()) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        unsigned s = down_.first[nextOut_];
        for (float w : down_.w[nextOut_]) {
            const std::vector<std::uint8_t>& src = rows_[s++ - rowsBase_];
            for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += w * src[i];
        }
        std::uint8_t* dst = out_.at(0, nextOut_);
        for (std::size_t i = 0; i < acc.size(); ++i) dst[i] = toByte(acc[i]);
        ++nextOut_;
        // Rows before the next output row's first tap are done with.
        const unsigned keepFrom = nextOut_ < out_.height ? down_.first[nextOut_] : endRow_;
        while (!rows_.empty() && rowsBase_ < keepFrom) {
            rows_.pop_front();
            ++rowsBase_;
        }
    }
}

RgbImage scaleWindow(const RgbImage& image, unsigned width, unsigned height, Window window) {
    RowScaler scaler(image.width, image.height, width, height, window);
    for (unsigned y = scaler.firstRow(); y < scaler.endRow(); ++y) scaler.push(y, image.at(0, y), 0);
    return scaler.take();
}

} // namespace zelprint
