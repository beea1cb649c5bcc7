// The unsharp mask of the colour adjustment: a 5 x 5 mean subtracted from
// values on and beside edges, each channel on its own. Rows pass through five
// row buffers and the output lags two rows behind the input, so the image is
// sharpened in place; borders are replicated. The buffers are kept between
// calls.
#pragma once

#include <cstdint>
#include <vector>

namespace zel {

class UnsharpFilter {
public:
    static constexpr std::uint32_t kMaxWidth = 8192;

    // The row kernel: baseline x86-64 code or AVX2, with identical results.
    enum class Kernel { Baseline, Avx2 };
    static bool avx2Available();
    static Kernel bestKernel() { return avx2Available() ? Kernel::Avx2 : Kernel::Baseline; }

    // Amount A in 1/256 from the amount in percent.
    static std::int32_t amount(unsigned percent) { return std::int32_t(percent * 256u / 100u); }

    // Sharpens width x height RGB pixels in place (width at most kMaxWidth).
    // A value differing by more than `threshold` from a neighbour above,
    // below, left or right is an edge; an edge marks itself, the value to its
    // right and the value below it. A marked value c becomes
    // c + (((c - mean5x5) * A) >> 8), clamped to 0..255.
    // Returns false, the image untouched, when the buffers cannot be
    // allocated.
    bool run(std::uint8_t* rgb, std::uint32_t width, std::uint32_t height, unsigned threshold, unsigned percent,
             Kernel kernel = bestKernel());

private:
    bool reserve(std::uint32_t width);

    std::vector<std::uint8_t> rows_;    // five rows with two pixels of margin each side
    std::vector<std::uint8_t> edges_;   // two rows of edge flags
    std::vector<std::uint16_t> column_; // sums of five rows, margins included
};

} // namespace zel
