/*
 * Runs a page's sharpening row by row. run() checks the page and cuts each call's bytes into whole
 * rows. turn() rotates the three row buffers, filters the middle one through sharpenRow and
 * collects the result for the Pass callback. The buffers and the output fill carry over between
 * calls of one page, and rowsProcessed tells turn whether a middle row exists yet.
 */
#include "zelusb/pipeline/sharpen_filter.h"

#include <cstring>

#include "zelusb/pipeline/pipeline_path.h"
#include "zelusb/pipeline/red_blue_swap.h"
#include "zelusb/pipeline/sharpen_row.h"

namespace zel {

SharpenFilter::SharpenFilter(const MtfKernel& kernel)
    : kernel_(kernel), rowBuffers_(3 * kRowBufferBytes, 0xFF), output_(kOutputBytes) {
    // The three buffers are slices of one block; later only the pointers rotate and the bytes
    // never move.
    before_ = rowBuffers_.data();
    previous_ = before_ + kRowBufferBytes;
    newest_ = previous_ + kRowBufferBytes;
}

namespace {

// One-byte pixels have no channels to swap and stay unchanged.
void swapOutputChannels(std::uint8_t* row, std::size_t pixels, std::size_t pixelBytes) {
    if (pixelBytes == 3) {
        swapRedBlue(row, pixels);
    } else if (pixelBytes == 4) {
        for (std::size_t i = 0; i < pixels; ++i, row += 4) std::swap(row[0], row[2]);
    }
}

} // namespace

bool SharpenFilter::run(const std::uint8_t* rows, std::size_t bytes, const Page& page, bool swapped,
                        std::uint32_t& rowsProcessed, const Pass& pass, ResultCode& result) {
    const std::size_t px = page.pixelBytes;
    if (page.width == 0 || page.width > kMaxSharpenWidth || (px != 1 && px != 3 && px != 4)) {
        result = kResultParameterError;
        return false;
    }
    result = kResultOk;
    // Whitening at a page start keeps the previous page's rows from becoming the rows above this
    // page's first row.
    if (rowsProcessed == 0) std::memset(rowBuffers_.data(), 0xFF, rowBuffers_.size());
    outputFill_ = 0;
    const std::size_t rowBytes = std::size_t{page.width} * px;
    // Bytes after the last whole row are ignored.
    const std::size_t n = bytes / rowBytes;
    for (std::size_t r = 0; r < n; ++r) {
        const bool endOfPage = page.printLength > 0 && rowsProcessed == page.printLength - 1;
        // The row that ends the page does not flush here, because the white-row turn that follows
        // flushes it along with the last filtered row.
        if (!turn(rows + r * rowBytes, r + 1 == n && !endOfPage, page, swapped, rowsProcessed, pass, result))
            return false;
        if (endOfPage) return turn(nullptr, true, page, swapped, rowsProcessed, pass, result);
    }
    return true;
}

bool SharpenFilter::turn(const std::uint8_t* row, bool lastOfCall, const Page& page, bool swapped,
                         std::uint32_t& rowsProcessed, const Pass& pass, ResultCode& result) {
    const std::size_t px = page.pixelBytes;
    const std::size_t rowBytes = std::size_t{page.width} * px;
    std::uint8_t* const oldest = before_;
    before_ = previous_;
    previous_ = newest_;
    newest_ = oldest;
    std::memset(newest_, 0xFF, px);
    if (row)
        std::memcpy(newest_ + px, row, rowBytes);
    else
        std::memset(newest_ + px, 0xFF, rowBytes);
    std::memset(newest_ + px + rowBytes, 0xFF, px);

    // The page's first row only fills the buffers; from the second turn on, previous_ has a row on
    // both sides and is filtered.
    if (rowsProcessed != 0) {
        std::uint8_t* out = output_.data() + outputFill_;
        const SharpenRowInput in{before_ + px, previous_ + px, newest_ + px, rowBytes,
                                 px,          kernel_.coefficients().data(), kernel_.usesCorners()};
        sharpenRow(in, out);
        if (swapped) swapOutputChannels(out, page.width, px);
        outputFill_ += rowBytes;
    }
    // For example, width 1000 with 3-byte pixels gives rowBytes 3000 and an output of 163920
    // bytes, so a pass goes out after 54 rows, since 162000 + 3000 exceeds it.
    if (outputFill_ + rowBytes > output_.size() || (lastOfCall && outputFill_ > 0)) {
        const ResultCode code = pass(output_.data(), outputFill_);
        outputFill_ = 0;
        if (code != kResultOk) {
            result = code;
            return false;
        }
    }
    ++rowsProcessed;
    return true;
}

} // namespace zel
