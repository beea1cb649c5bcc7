// The mean level of each of three consecutive image planes.
#pragma once

#include <array>
#include <cstdint>

namespace zel::imagefx {

// mean[k] = (sum of plane k's `pixels` bytes) / pixels, truncated; 0 for
// every plane when pixels is 0 (nothing is read then).
std::array<std::uint8_t, 3> planeMeans(const std::uint8_t* image, std::uint64_t pixels);

} // namespace zel::imagefx
