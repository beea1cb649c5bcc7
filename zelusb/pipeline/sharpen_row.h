// One output row of the sharpening filter. The three input rows are the row
// above, the row itself and the row below; each has one white pixel of margin
// on both sides, so `above[-pixelBytes]` and `above[bytes - 1 + pixelBytes]`
// are readable. Each byte is v = sum of coefficient x neighbour of the same
// channel, v / 100 truncated toward zero, clamped to 0..255. The sums are
// 32-bit and wrap instead of overflowing, so any kernel is safe. Kernels without corner taps use the five-tap cross. An AVX2 build of
// the same loops is chosen at run time where the processor has it (about
// four times faster); both give identical bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

struct SharpenRowInput {
    const std::uint8_t* above;
    const std::uint8_t* centre;
    const std::uint8_t* below;
    std::size_t bytes;       // the row's bytes, margins excluded
    std::size_t pixelBytes;  // distance to the left and right neighbour
    const std::int32_t* k;   // k0..k8
    bool nineTaps;
};

void sharpenRow(const SharpenRowInput& in, std::uint8_t* out);

namespace detail {
bool avx2Available();
void sharpenRowBaseline(const SharpenRowInput& in, std::uint8_t* out);
void sharpenRowAvx2(const SharpenRowInput& in, std::uint8_t* out);  // only where avx2Available()
} // namespace detail

} // namespace zel
