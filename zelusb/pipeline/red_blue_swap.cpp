#include "zelusb/pipeline/red_blue_swap.h"

#include <immintrin.h>

#include <utility>

namespace zel {

namespace detail {

bool avx2Available() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

void swapRedBlueBaseline(std::uint8_t* data, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, data += 3) std::swap(data[0], data[2]);
}

// Eight pixels per step as two 16-byte loads 12 bytes apart whose first 12
// bytes are shuffled; each store's last four bytes are the unchanged input,
// written back before the next step reads them. The store order keeps that
// true where the two halves overlap.
[[gnu::target("avx2")]] void swapRedBlueAvx2(std::uint8_t* data, std::size_t pixels) {
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15,  //
                                           2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15);
    std::size_t i = 0;
    // The loads reach four bytes past the eight pixels: stop while that stays
    // inside the buffer.
    for (; i + 10 <= pixels; i += 8, data += 24) {
        const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(data + 12),
                                              reinterpret_cast<const __m128i*>(data));
        const __m256i s = _mm256_shuffle_epi8(v, order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data), _mm256_castsi256_si128(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + 12), _mm256_extracti128_si256(s, 1));
    }
    swapRedBlueBaseline(data, pixels - i);
}

} // namespace detail

void swapRedBlue(std::uint8_t* data, std::size_t pixels) {
    if (detail::avx2Available())
        detail::swapRedBlueAvx2(data, pixels);
    else
        detail::swapRedBlueBaseline(data, pixels);
}

} // namespace zel
