#include "zelusb/pipeline/sharpen_row.h"

namespace zel {

namespace {

// floor(x / 100) for 0 <= x <= 25500, as a multiply and a shift the
// compiler vectorises.
inline std::uint32_t divideBy100(std::uint32_t x) { return (x * 5243u) >> 19; }

inline std::uint8_t toByte(std::uint32_t sum) {
    std::int32_t v = static_cast<std::int32_t>(sum);
    v = v < 0 ? 0 : (v > 25500 ? 25500 : v);
    return static_cast<std::uint8_t>(divideBy100(static_cast<std::uint32_t>(v)));
}

// The loops are written once and compiled for each processor variant; the
// coefficients are copied into locals so the compiler keeps them in registers.
template <bool NineTaps>
[[gnu::always_inline]] inline void filterRow(const SharpenRowInput& in, std::uint8_t* __restrict out) {
    // Each input row also seen shifted by one pixel to either side (the
    // margins make both readable), so every index counts up from 0: the left
    // neighbour of byte i is aL[i], never a[i - s] with i - s wrapping.
    const std::size_t s = in.pixelBytes;
    const std::uint8_t* __restrict aL = in.above - s;
    const std::uint8_t* __restrict a = in.above;
    const std::uint8_t* __restrict aR = in.above + s;
    const std::uint8_t* __restrict cL = in.centre - s;
    const std::uint8_t* __restrict c = in.centre;
    const std::uint8_t* __restrict cR = in.centre + s;
    const std::uint8_t* __restrict bL = in.below - s;
    const std::uint8_t* __restrict b = in.below;
    const std::uint8_t* __restrict bR = in.below + s;
    std::uint32_t k[9];
    for (int j = 0; j < 9; ++j) k[j] = static_cast<std::uint32_t>(in.k[j]);
    const std::size_t n = in.bytes;
    if constexpr (NineTaps) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t sum = k[0] * aL[i] + k[1] * a[i] + k[2] * aR[i] +  //
                                      k[3] * cL[i] + k[4] * c[i] + k[5] * cR[i] +  //
                                      k[6] * bL[i] + k[7] * b[i] + k[8] * bR[i];
            out[i] = toByte(sum);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t sum = k[1] * a[i] + k[3] * cL[i] + k[4] * c[i] + k[5] * cR[i] + k[7] * b[i];
            out[i] = toByte(sum);
        }
    }
}

} // namespace

namespace detail {

bool avx2Available() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

void sharpenRowBaseline(const SharpenRowInput& in, std::uint8_t* out) {
    if (in.nineTaps)
        filterRow<true>(in, out);
    else
        filterRow<false>(in, out);
}

[[gnu::target("avx2")]] void sharpenRowAvx2(const SharpenRowInput& in, std::uint8_t* out) {
    if (in.nineTaps)
        filterRow<true>(in, out);
    else
        filterRow<false>(in, out);
}

} // namespace detail

void sharpenRow(const SharpenRowInput& in, std::uint8_t* out) {
    if (detail::avx2Available())
        detail::sharpenRowAvx2(in, out);
    else
        detail::sharpenRowBaseline(in, out);
}

} // namespace zel
