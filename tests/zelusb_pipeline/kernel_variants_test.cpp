// The AVX2 sharpening kernel gives exactly the baseline kernel's results.
#include <gtest/gtest.h>

#include "pipeline_fixtures.h"
#include "zelusb/pipeline/sharpen_row.h"

namespace {

using zel::test::Bytes;
using zel::test::randomBytes;

TEST(KernelVariants, SharpenRowGivesTheSameBytesForAnyKernel) {
    if (!zel::detail::avx2Available()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 gen(5);
    // Ordinary kernels, and huge coefficients whose sums wrap at 32 bits.
    std::uniform_int_distribution<std::int32_t> small(-60, 200), any(INT32_MIN, INT32_MAX);
    for (int round = 0; round < 200; ++round) {
        std::int32_t k[9];
        // Every fourth round uses the full int32 range, so the sums wrap.
        for (auto& v : k) v = round % 4 == 3 ? any(gen) : small(gen);
        const std::size_t px = round % 2 ? 3 : 4;
        // Rows are 1..300 pixels long, with 3- or 4-byte pixels.
        const std::size_t bytes = px * (1 + static_cast<std::size_t>(round) * 7 % 300);
        const Bytes rows = randomBytes(3 * (bytes + 2 * px), static_cast<unsigned>(round));
        // Each of the three rows has one spare pixel on each side. The input pointers start one
        // pixel in, so the kernel can read the left and right neighbours.
        const std::size_t stride = bytes + 2 * px;
        for (bool nine : {false, true}) {
            const zel::SharpenRowInput in{rows.data() + px, rows.data() + stride + px, rows.data() + 2 * stride + px,
                                          bytes, px, k, nine};
            Bytes a(bytes), b(bytes);
            zel::detail::sharpenRowBaseline(in, a.data());
            zel::detail::sharpenRowAvx2(in, b.data());
            // ASSERT stops at the first round that differs, and the message names the round and
            // the kernel shape.
            ASSERT_EQ(a, b) << round << (nine ? " nine" : " five");
        }
    }
}

TEST(KernelVariants, TheDivisionByAHundredIsExactOverItsRange) {
    // The row kernel divides sums clamped to 0..25500 by multiplying.
    for (std::uint32_t x = 0; x <= 25500; ++x) ASSERT_EQ((x * 5243u) >> 19, x / 100) << x;
}

} // namespace
