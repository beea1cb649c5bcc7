// When blocks skip the memo: only once it holds many colours and a block
// still brings mostly new ones; then every 16th block probes it again.
#include <gtest/gtest.h>

#include "colorxform/memo_policy.h"

namespace colorxform {
namespace {

constexpr std::size_t kWarm = MemoPolicy::kWarmColours;

TEST(MemoPolicy, ANewMemoIsAlwaysUsed) {
    MemoPolicy policy;
    for (int block = 0; block < 100; ++block) {
        ASSERT_TRUE(policy.useMemo());
        policy.record(2048, 2048, kWarm - 1);  // all new, but the memo is still filling
    }
}

TEST(MemoPolicy, NoiseSkipsTheMemoExceptForProbes) {
    MemoPolicy policy;
    ASSERT_TRUE(policy.useMemo());
    policy.record(1500, 2048, kWarm);
    int used = 0;
    for (int block = 0; block < 64; ++block)
        if (policy.useMemo()) {
            ++used;
            policy.record(1500, 2048, kWarm);
        }
    EXPECT_EQ(64 / 16, used);
}

TEST(MemoPolicy, RepeatingColoursBringTheMemoBack) {
    MemoPolicy policy;
    policy.useMemo();
    policy.record(2048, 2048, kWarm);
    int skipped = 0;
    while (!policy.useMemo()) ++skipped;
    EXPECT_EQ(15, skipped);
    policy.record(1024, 2048, kWarm);  // half new: the memo pays again
    for (int block = 0; block < 20; ++block) EXPECT_TRUE(policy.useMemo());
}

} // namespace
} // namespace colorxform
