// The 4.3BSD random() generator: additive feedback over 31 words with
// separation 3, started from that generator's published initial table (the
// state before any srandom call). The overcoat's random texture draws from it.
#pragma once

#include <array>
#include <cstdint>

namespace zel::imagefx {

class BsdRandom {
public:
    BsdRandom() { reset(); }
    // Back to the published initial table.
    void reset();
    // The next number, 0 ... 2^31 - 1.
    std::uint32_t next() {
        state_[front_] += state_[rear_];
        const std::uint32_t result = (state_[front_] >> 1) & 0x7fffffffu;
        front_ = front_ + 1 == kDegree ? 0 : front_ + 1;
        rear_ = rear_ + 1 == kDegree ? 0 : rear_ + 1;
        return result;
    }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::array<std::uint32_t, kDegree> state_{};
    int front_ = kSeparation;
    int rear_ = 0;
};

} // namespace zel::imagefx
