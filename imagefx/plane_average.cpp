#include "imagefx/plane_average.h"

#include <numeric>

namespace zel::imagefx {

std::array<std::uint8_t, 3> planeMeans(const std::uint8_t* image, std::uint64_t pixels) {
    std::array<std::uint8_t, 3> mean{};
    if (pixels == 0) return mean;
    for (std::uint64_t plane = 0; plane < mean.size(); ++plane) {
        const std::uint8_t* first = image + plane * pixels;
        // 64-bit sum: a plane of 65535 x 65535 bytes of 255 does not fit 32 bits.
        const std::uint64_t sum = std::accumulate(first, first + pixels, std::uint64_t{0});
        mean[plane] = static_cast<std::uint8_t>(sum / pixels);
    }
    return mean;
}

} // namespace zel::imagefx
