// Test images of 8-bit interleaved pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace colorxform::test {

// `count` pixels of `bytes` (3 or 4) bytes: the extreme colours first (black,
// white, the primaries and secondaries), then alternating runs of colours
// from a small palette (many repeats, as in a photograph) and noise (every
// colour new), from a fixed seed.
std::vector<std::uint8_t> mixedImage(std::size_t count, unsigned bytes);

// `noisy` pixels of noise followed by `calm` pixels from a small palette.
std::vector<std::uint8_t> noiseThenCalm(std::size_t noisy, std::size_t calm, unsigned bytes);

} // namespace colorxform::test
