// The remembered results of a colour world for colours of three channel
// bytes (keys below 2^24): the output bytes of a colour sit at a place the
// colour itself addresses, in bricks of 8 x 8 x 8 neighbouring colours,
// each brick allocated when a colour of it is first remembered. Inside a
// brick the cells are in Z order, so that the 16 colours of a cache line
// are neighbours along all three channels. A photograph is made of
// neighbouring colours: its look-ups hit the same bricks and cache lines
// again and again, and cost a few loads that mostly hit the cache, with no
// hashing, no probing and no branch.
//
// A cell holds the complement of its value, 0 while empty; the one value
// whose complement is 0 (every byte 0xFF) is never remembered and is
// evaluated each time it comes. At its brick limit, or when memory runs
// out, the grid forgets every colour, so its memory stays bounded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace colorxform {

// The place of each byte value of each channel in the grid: the brick number
// (5 bits of each channel) in bits 9..23, the cell (3 bits of each channel,
// interleaved) in bits 0..8. A colour's place is the OR of its three.
inline constexpr auto kGridPlaces = [] {
    std::array<std::array<std::uint32_t, 256>, 3> places{};
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned v = 0; v < 256; ++v) {
            std::uint32_t place = (v >> 3) << (9 + 5 * c);
            for (unsigned bit = 0; bit < 3; ++bit) place |= ((v >> bit) & 1u) << (3 * bit + c);
            places[c][v] = place;
        }
    return places;
}();

class ColourGrid {
    static constexpr unsigned kCellBits = 9;  // 8 x 8 x 8 cells per brick
    static constexpr std::uint32_t kCellMask = (1u << kCellBits) - 1;
    static constexpr std::size_t kBrickCount = std::size_t{1} << (24 - kCellBits);

public:
    static constexpr std::size_t kBrickBytes = sizeof(std::uint32_t) << kCellBits;

    // Holds at most maxBricks bricks (each kBrickBytes).
    explicit ColourGrid(std::size_t maxBricks);
    ColourGrid(const ColourGrid&) = delete;
    ColourGrid& operator=(const ColourGrid&) = delete;

    // The value remembered for `key` (< 2^24) into `value`; false when none.
    // Without a branch: photographs repeat and vary colours too irregularly
    // for the processor to guess.
    bool find(std::uint32_t key, std::uint32_t& value) const {
        const std::uint32_t cell = *cellOf(key);
        value = ~cell;
        return cell != 0;
    }

    // Starts loading the memory find(key) will read.
    void prefetch(std::uint32_t key) const { __builtin_prefetch(cellOf(key)); }

    // Remembers `value` for `key` (< 2^24).
    void store(std::uint32_t key, std::uint32_t value);

    // Colours remembered.
    std::size_t size() const { return size_; }
    std::size_t bricksInUse() const { return used_; }

    // Forgets every colour; the memory stays for the colours to come.
    void clear();

private:
    const std::uint32_t* cellOf(std::uint32_t key) const {
        const std::uint32_t place = placeOf(key);
        return bricks_[place >> kCellBits] + (place & kCellMask);
    }
    static std::uint32_t placeOf(std::uint32_t key) {
        return kGridPlaces[0][key & 0xFF] | kGridPlaces[1][(key >> 8) & 0xFF] | kGridPlaces[2][(key >> 16) & 0xFF];
    }

    // A zeroed brick, or null at the limit or when memory runs out.
    std::uint32_t* newBrick();

    static constexpr std::size_t kBricksPerChunk = 64;

    // Stands for every absent brick; never written.
    static constexpr std::uint32_t kAbsentBrick[std::size_t{1} << kCellBits] = {};

    std::vector<const std::uint32_t*> bricks_;              // by brick number
    struct Free {
        void operator()(std::uint32_t* p) const { std::free(p); }
    };
    // The bricks' memory, kept when cleared. From calloc: fresh memory comes
    // zeroed from the system, and is not written over again.
    std::vector<std::unique_ptr<std::uint32_t[], Free>> chunks_;
    std::size_t maxBricks_;
    std::size_t used_ = 0;  // bricks handed out of chunks_
    std::size_t size_ = 0;
};

} // namespace colorxform
