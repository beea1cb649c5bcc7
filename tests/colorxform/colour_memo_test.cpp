// The memo of converted colours: what it remembers while it grows, and that
// it empties itself at its size limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "colorxform/colour_memo.h"
#include "remembered_value.h"

namespace colorxform {
namespace {

using test::valueFor;

// Inserts keys in batches of 8, as the converter does, storing valueFor(key).
void insertAll(ColourMemo& memo, const std::vector<std::uint32_t>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i % 8 == 0) memo.makeRoom(8);
        bool inserted = false;
        const std::uint32_t slot = memo.findOrInsert(keys[i], inserted);
        ASSERT_TRUE(inserted) << keys[i];
        memo.value(slot) = valueFor(keys[i]);
    }
}

std::vector<std::uint32_t> keys(std::size_t n) {
    std::vector<std::uint32_t> k;
    for (std::uint32_t i = 0; i < n; ++i) k.push_back(i * 0x010203u);  // RGB-like keys, 0 first
    k.push_back(0xFFFFFFFFu);                                            // the empty-slot marker itself
    k.push_back(0xFF000000u);                                            // a four-byte colour
    return k;
}

TEST(ColourMemo, RemembersEveryColourWhileItGrows) {
    ColourMemo memo(4, 16);
    const std::vector<std::uint32_t> all = keys(3000);
    insertAll(memo, all);
    EXPECT_EQ(all.size(), memo.size());
    EXPECT_GE(memo.capacity(), 2 * all.size());
    for (std::uint32_t key : all) {
        bool inserted = true;
        const std::uint32_t slot = memo.findOrInsert(key, inserted);
        EXPECT_FALSE(inserted) << key;
        EXPECT_EQ(valueFor(key), memo.value(slot)) << key;
    }
}

TEST(ColourMemo, EmptiesItselfAtItsSizeLimit) {
    ColourMemo memo(4, 6);  // at most 64 slots, 32 colours
    insertAll(memo, keys(30));
    EXPECT_EQ(32u, memo.size());
    EXPECT_EQ(64u, memo.capacity());
    memo.makeRoom(8);
    EXPECT_EQ(0u, memo.size());
    EXPECT_EQ(64u, memo.capacity());
    bool inserted = false;
    memo.findOrInsert(0xFFFFFFFFu, inserted);
    EXPECT_TRUE(inserted) << "forgotten colours are new again";
}

} // namespace
} // namespace colorxform
