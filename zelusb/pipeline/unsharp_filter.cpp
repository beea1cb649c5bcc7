/*
 * Sharpens an RGB image in place, row by row, through a five-row window of buffered copies. run()
 * sizes the buffers with reserve() and picks the baseline or AVX2 builds of unsharp::markEdges and
 * unsharp::sharpenRow. For each row it marks the centre row's edges, sharpens it using those flags
 * and the flags of the row above, then slides the window down. Rows beyond the image are copies of
 * its first or last row.
 */
#include "zelusb/pipeline/unsharp_filter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "zelusb/pipeline/unsharp_row.h"

namespace zel {

namespace {

using unsharp::kMargin;
using unsharp::kPixel;

// The pair of row routines is chosen once per run, so the row loop calls through pointers without
// testing the processor again.
struct RowKernel {
    void (*markEdges)(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::ptrdiff_t,
                      std::uint8_t, std::uint8_t*);
    void (*sharpenRow)(const std::uint8_t* const*, std::ptrdiff_t, const std::uint8_t*, const std::uint8_t*,
                       std::int32_t, std::uint16_t*, std::uint8_t*);
};

void markEdgesBaseline(const std::uint8_t* a, const std::uint8_t* m, const std::uint8_t* b, std::ptrdiff_t n,
                       std::uint8_t t, std::uint8_t* e) {
    unsharp::markEdges(a, m, b, n, t, e);
}
void sharpenRowBaseline(const std::uint8_t* const* rows, std::ptrdiff_t n, const std::uint8_t* ea,
                        const std::uint8_t* e, std::int32_t amount, std::uint16_t* column, std::uint8_t* out) {
    unsharp::sharpenRow(rows, n, ea, e, amount, column, out);
}
[[gnu::target("avx2")]] void markEdgesAvx2(const std::uint8_t* a, const std::uint8_t* m, const std::uint8_t* b,
                                           std::ptrdiff_t n, std::uint8_t t, std::uint8_t* e) {
    unsharp::markEdges(a, m, b, n, t, e);
}
[[gnu::target("avx2")]] void sharpenRowAvx2(const std::uint8_t* const* rows, std::ptrdiff_t n,
                                            const std::uint8_t* ea, const std::uint8_t* e, std::int32_t amount,
                                            std::uint16_t* column, std::uint8_t* out) {
    unsharp::sharpenRow(rows, n, ea, e, amount, column, out);
}

RowKernel rowKernel(UnsharpFilter::Kernel kernel) {
    // An AVX2 request on a processor without AVX2 falls back to the baseline build.
    if (kernel == UnsharpFilter::Kernel::Avx2 && UnsharpFilter::avx2Available())
        return {markEdgesAvx2, sharpenRowAvx2};
    return {markEdgesBaseline, sharpenRowBaseline};
}

// Copies a row of `n` bytes into a buffer row and replicates its first and
// last pixel into the margins.
void loadRow(const std::uint8_t* source, std::ptrdiff_t n, std::uint8_t* row) {
    std::memcpy(row, source, std::size_t(n));
    // Margin byte i on each side copies the byte of the same channel in the first or last pixel,
    // so reads past either end repeat the edge pixel channel by channel.
    for (std::ptrdiff_t i = 1; i <= kMargin; ++i) {
        row[-i] = row[(kPixel - i % kPixel) % kPixel];
        row[n - 1 + i] = row[n - kPixel + (i - 1) % kPixel];
    }
}

} // namespace

bool UnsharpFilter::avx2Available() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

bool UnsharpFilter::reserve(std::uint32_t width) {
    const std::size_t stride = (std::size_t{width} + 4) * kPixel;
    try {
        // The buffers only grow, so a later call with a smaller width reuses them; a failed
        // allocation makes run() return false.
        if (rows_.size() < 5 * stride) rows_.resize(5 * stride);
        if (edges_.size() < 2 * stride) edges_.resize(2 * stride);
        if (column_.size() < stride) column_.resize(stride);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool UnsharpFilter::run(std::uint8_t* rgb, std::uint32_t width, std::uint32_t height, unsigned threshold,
                        unsigned percent, Kernel kernel) {
    // An empty image succeeds without touching any buffer.
    if (width == 0 || height == 0) return true;
    if (width > kMaxWidth || !reserve(width)) return false;
    const RowKernel k = rowKernel(kernel);
    const std::ptrdiff_t n = std::ptrdiff_t{width} * kPixel;
    const std::ptrdiff_t stride = n + 2 * kMargin;
    const std::int32_t a = amount(percent);
    const auto t = std::uint8_t(std::min(threshold, 255u));

    // rows[j] holds image row y - 2 + j, its index clamped to the image.
    std::uint8_t* rows[5];
    for (int j = 0; j < 5; ++j) rows[j] = rows_.data() + j * stride + kMargin;
    auto source = [&](std::int64_t y) { return rgb + std::min<std::int64_t>(y, height - 1) * n; };
    // The first window is image rows 0, 0, 0, 1, 2, each clamped to the last row, so a one-row
    // image fills all five with row 0.
    for (int j = 0; j < 5; ++j) loadRow(source(std::max(0, j - 2)), n, rows[j]);

    // The value left of a row's first value is a margin copy of it: an edge
    // there implies an edge of the first value itself, so the flags left of
    // each row stay 0.
    std::uint8_t* edgeAbove = edges_.data() + kMargin;
    std::uint8_t* edge = edgeAbove + stride;
    std::fill_n(edgeAbove - kPixel, kPixel, 0);
    std::fill_n(edge - kPixel, kPixel, 0);
    k.markEdges(rows[0], rows[1], rows[2], n, t, edgeAbove);  // the replicated row above the image
    for (std::uint32_t y = 0; y < height; ++y) {
        k.markEdges(rows[1], rows[2], rows[3], n, t, edge);
        // Row y can be written in place because the window holds copies: the only row still read
        // from rgb afterwards is y + 3, which is not yet overwritten.
        k.sharpenRow(rows, n, edgeAbove, edge, a, column_.data(), rgb + std::int64_t{y} * n);
        // This row's flags become the row-above flags for the next row, and the older buffer takes
        // the next row's flags.
        std::swap(edgeAbove, edge);
        std::uint8_t* oldest = rows[0];
        for (int j = 0; j < 4; ++j) rows[j] = rows[j + 1];
        rows[4] = oldest;
        // The freed buffer takes row y + 3, clamped to the last row; the final row needs no load.
        if (y + 1 < height) loadRow(source(std::int64_t{y} + 3), n, rows[4]);
    }
    return true;
}

} // namespace zel
