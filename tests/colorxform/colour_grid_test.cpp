// The grid of remembered colours: what it remembers, the one value it
// cannot hold, and that it forgets everything at its brick limit; the
// numbering of a block's new colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "colorxform/block_colours.h"
#include "colorxform/colour_grid.h"
#include "remembered_value.h"

namespace colorxform {
namespace {

using test::valueFor;

TEST(ColourGrid, RemembersEveryColourStored) {
    ColourGrid grid(std::size_t{1} << 15);  // room for every brick
    std::vector<std::uint32_t> keys = {0, 0xFFFFFF, 0x000001, 0x010000, 0x808080};
    for (std::uint32_t k = 0; k < 4096; ++k) keys.push_back(k * 0x1003u & 0xFFFFFF);  // neighbours and far colours
    for (std::uint32_t key : keys) grid.store(key, valueFor(key));
    std::uint32_t value = 0;
    for (std::uint32_t key : keys) {
        ASSERT_TRUE(grid.find(key, value)) << key;
        EXPECT_EQ(valueFor(key), value) << key;
    }
    EXPECT_FALSE(grid.find(0x123456, value)) << "never stored";
    grid.store(0xFFFFFF, 7);  // a new value replaces the old
    ASSERT_TRUE(grid.find(0xFFFFFF, value));
    EXPECT_EQ(7u, value);
}

TEST(ColourGrid, NeverHoldsTheValueOfAllBytesSet) {
    ColourGrid grid(16);
    grid.store(0x102030, 0xFFFFFFFFu);
    std::uint32_t value = 0;
    EXPECT_FALSE(grid.find(0x102030, value)) << "evaluated each time instead";
    EXPECT_EQ(0u, grid.size());
}

TEST(ColourGrid, ForgetsEveryColourAtItsBrickLimit) {
    ColourGrid grid(2);
    grid.store(0x000000, 1);
    grid.store(0x000001, 2);   // the same brick
    grid.store(0x080000, 3);   // a second brick
    EXPECT_EQ(2u, grid.bricksInUse());
    EXPECT_EQ(3u, grid.size());
    grid.store(0x800000, 4);   // a third: everything goes first
    EXPECT_EQ(1u, grid.bricksInUse());
    EXPECT_EQ(1u, grid.size());
    std::uint32_t value = 0;
    EXPECT_FALSE(grid.find(0x000001, value));
    ASSERT_TRUE(grid.find(0x800000, value));
    EXPECT_EQ(4u, value);
    EXPECT_FALSE(grid.find(0x000000, value)) << "a forgotten brick's cells are empty again";
}

TEST(BlockColours, NumbersEachDistinctColourOnceInOrderOfComing) {
    BlockColours colours(8);
    const std::uint32_t keys[] = {5, 0xFFFFFFFFu, 5, 0, 0xFFFFFFFFu, 9};
    const std::uint32_t numbers[] = {0, 1, 0, 2, 1, 3};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(numbers[i], colours.number(keys[i])) << i;
    EXPECT_EQ(4u, colours.count());
    colours.clear();
    EXPECT_EQ(0u, colours.count());
    EXPECT_EQ(0u, colours.number(9)) << "a cleared table numbers afresh";
}

} // namespace
} // namespace colorxform
