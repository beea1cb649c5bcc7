// The sharpening filter of a page. Rows go through three row buffers (the
// row before, the previous row, the newest row); the previous row is filtered
// once the newest has arrived, so the output lags one row behind the input,
// and the page's last row comes out in an extra turn with a white row below
// it. Outside the image every pixel counts as white (255). Filtered rows
// collect in an output buffer that is passed on when one more row would not
// fit and at the end of every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "zelusb/pipeline/mtf_kernel.h"
#include "zelusb/pipeline/pipeline_results.h"

namespace zel {

class SharpenFilter {
public:
    // Receives a run of filtered rows (in R, G, B order); returns 0 or the
    // code that stops the filter.
    using Pass = std::function<ResultCode(std::uint8_t* rows, std::size_t bytes)>;

    struct Page {
        std::uint32_t width;       // pixels per row, 1..8194
        std::size_t pixelBytes;    // 1, 3 or 4
        std::uint32_t printLength; // rows of the page; its last row triggers the end-of-page turn
    };

    static constexpr std::size_t kRowBufferBytes = 4 * (8194 + 2);
    static constexpr std::size_t kOutputBytes = 5 * kRowBufferBytes;

    // The kernel is read live, row by row.
    explicit SharpenFilter(const MtfKernel& kernel);

    // Filters the whole rows in `bytes` bytes at `rows`. `rowsProcessed` is the
    // page's row counter: 0 starts a page (the row buffers become white); it
    // grows by one per turn and is kept when a pass fails. With `swapped` the
    // input is B, G, R and the output is put into R, G, B order. Returns
    // false with 1006 for a width or pixel size out of range, or with the
    // pass's code when it fails.
    bool run(const std::uint8_t* rows, std::size_t bytes, const Page& page, bool swapped,
             std::uint32_t& rowsProcessed, const Pass& pass, ResultCode& result);

private:
    bool turn(const std::uint8_t* row, bool lastOfCall, const Page& page, bool swapped, std::uint32_t& rowsProcessed,
              const Pass& pass, ResultCode& result);

    const MtfKernel& kernel_;
    std::vector<std::uint8_t> rowBuffers_;
    std::uint8_t* before_;
    std::uint8_t* previous_;
    std::uint8_t* newest_;
    std::vector<std::uint8_t> output_;
    std::size_t outputFill_ = 0;
};

} // namespace zel
