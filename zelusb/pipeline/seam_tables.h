// The tables of the seam correction: the weight w(k) of a correction at a
// distance k = -255..255 between a value and the chosen level, and the
// coefficients T_neg and T_pos (511 rows of five, one per row offset 0..4
// below the step) for falling and rising steps, indexed by the difference of
// the two row means plus 255.
#pragma once

#include <array>
#include <cstdint>

namespace zel {

class SeamTables {
public:
    using Row = std::array<std::int32_t, 5>;
    static constexpr int kRows = 511;

    // Built once, on first use.
    static const SeamTables& instance();

    // k in -255..255.
    std::int32_t weight(int k) const { return weight_[static_cast<std::size_t>(k + 255)]; }
    const Row& falling(int idx) const { return falling_[static_cast<std::size_t>(idx)]; }
    const Row& rising(int idx) const { return rising_[static_cast<std::size_t>(idx)]; }

private:
    SeamTables();

    std::array<std::int32_t, kRows> weight_;
    std::array<Row, kRows> falling_;  // T_neg: steps <= 0
    std::array<Row, kRows> rising_;   // T_pos: steps > 0
};

} // namespace zel
