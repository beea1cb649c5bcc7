// When blocks skip the memo: once it holds many colours and a block still
// brings mostly new ones, or at once after a block of nearly only new ones;
// then every 16th block probes it again, without adding colours.
#include <gtest/gtest.h>

#include <tuple>

#include "colorxform/memo_policy.h"

namespace colorxform {
namespace {

constexpr std::size_t kWarm = MemoPolicy::kWarmColours;

TEST(MemoPolicy, ANewMemoIsUsedWhileBlocksBringSomeKnownColours) {
    MemoPolicy policy;
    for (int block = 0; block < 100; ++block) {
        ASSERT_EQ(MemoPolicy::Mode::Remember, policy.next());
        policy.record(1800, 2048, kWarm - 1);  // mostly new (a photograph's first blocks), the memo still filling
    }
}

TEST(MemoPolicy, ABlockOfNearlyOnlyNewColoursSkipsTheMemoAtOnce) {
    for (const auto& [newColours, pixels, skips] :
         {std::tuple{1900, 2048, true}, {1800, 2048, false}, {255, 255, false}, {256, 256, true}}) {
        MemoPolicy policy;
        policy.next();
        policy.record(static_cast<std::size_t>(newColours), static_cast<std::size_t>(pixels), 0);
        EXPECT_EQ(skips, policy.next() == MemoPolicy::Mode::Bypass) << newColours << " of " << pixels;
    }
}

TEST(MemoPolicy, NoiseSkipsTheMemoExceptForProbes) {
    MemoPolicy policy;
    ASSERT_EQ(MemoPolicy::Mode::Remember, policy.next());
    policy.record(1500, 2048, kWarm);
    int probes = 0;
    for (int block = 0; block < 64; ++block) {
        const MemoPolicy::Mode mode = policy.next();
        ASSERT_NE(MemoPolicy::Mode::Remember, mode);
        if (mode == MemoPolicy::Mode::Probe) {
            ++probes;
            policy.record(1500, 2048, kWarm);
        }
    }
    EXPECT_EQ(64 / 16, probes);
}

TEST(MemoPolicy, RepeatingColoursBringTheMemoBack) {
    MemoPolicy policy;
    policy.next();
    policy.record(2048, 2048, kWarm);
    int skipped = 0;
    while (policy.next() == MemoPolicy::Mode::Bypass) ++skipped;
    EXPECT_EQ(15, skipped);
    policy.record(1024, 2048, kWarm);  // half new: the memo pays again
    for (int block = 0; block < 20; ++block) EXPECT_EQ(MemoPolicy::Mode::Remember, policy.next());
}

} // namespace
} // namespace colorxform
