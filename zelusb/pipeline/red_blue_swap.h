// Exchanging the first and third byte of every three-byte pixel (B, G, R
// becomes R, G, B). The compiler vectorises this loop well for the baseline
// processor; a hand-written AVX2 kernel measured slower, so there is none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace zel {

inline void swapRedBlue(std::uint8_t* data, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, data += 3) std::swap(data[0], data[2]);
}

} // namespace zel
