// Exchanging the first and third byte of every three-byte pixel (B, G, R
// becomes R, G, B), with a faster kernel chosen at run time where the
// processor has AVX2. Both kernels give identical results.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

void swapRedBlue(std::uint8_t* data, std::size_t pixels);

namespace detail {
void swapRedBlueBaseline(std::uint8_t* data, std::size_t pixels);
void swapRedBlueAvx2(std::uint8_t* data, std::size_t pixels);  // only where avx2Available()
bool avx2Available();
} // namespace detail

} // namespace zel
