// Scaling an image as its rows arrive from the decoder: the whole image is
// resampled to a new size (triangle filter, widened when shrinking so every
// source pixel counts), but only a window of the result is made, and only
// the source rows and columns that window needs are read. A few rows are
// kept at a time: the decoded image is never held whole.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "tools/zelprint/rgb_image.h"

namespace zelprint {

struct Window {
    unsigned x = 0, y = 0, width = 0, height = 0;
};

class RowScaler {
public:
    // A source of sourceWidth x sourceHeight scaled to width x height, of
    // which `window` is made.
    RowScaler(unsigned sourceWidth, unsigned sourceHeight, unsigned width, unsigned height, Window window);

    // The source columns and rows the window needs: [first, end).
    unsigned firstColumn() const { return firstColumn_; }
    unsigned endColumn() const { return endColumn_; }
    unsigned firstRow() const { return down_.first.front(); }
    unsigned endRow() const { return endRow_; }

    // Source row y (R,G,B), `rgb` pointing at column `from`. Rows come in
    // order; rows outside [firstRow, endRow) are ignored.
    void push(unsigned y, const std::uint8_t* rgb, unsigned from);
    // The window, once every needed row was pushed.
    RgbImage take() { return std::move(out_); }

private:
    // Weights of the source pixels for each destination position along one
    // axis, in one array: destination d takes count[d] source pixels from
    // first[d] on, with the weights from weight[start[d]] on.
    struct Taps {
        std::vector<unsigned> first;
        std::vector<unsigned> start;
        std::vector<unsigned> count;
        std::vector<float> weight;
        unsigned end(std::size_t d) const { return first[d] + count[d]; }
    };
    static Taps taps(unsigned from, unsigned to, unsigned firstWanted, unsigned wanted);
    void emitReadyRows();

    Taps across_, down_;
    unsigned firstColumn_ = 0, endColumn_ = 0, endRow_ = 0;
    RgbImage out_;
    std::deque<std::vector<std::uint8_t>> rows_;  // horizontally scaled source rows from rowsBase_ on
    std::vector<std::vector<std::uint8_t>> spareRows_;  // rows done with, for reuse
    std::vector<float> sums_;                          // one destination row being summed
    unsigned rowsBase_ = 0;
    unsigned nextOut_ = 0;
};

// The whole of `image` pushed through a RowScaler.
RgbImage scaleWindow(const RgbImage& image, unsigned width, unsigned height, Window window);

} // namespace zelprint
