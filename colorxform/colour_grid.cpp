/*
 * Implements ColourGrid's writing side. store() turns a key into a brick and cell through
 * placeOf() and gets a brick on first use from newBrick(), which hands bricks out in order from
 * calloc'd chunks of 64. When no brick can be had, store() clears the grid and tries once more, so
 * the chunks already held are reused instead of grown.
 */
#include "colorxform/colour_grid.h"

#include <algorithm>
#include <new>
#include <utility>

namespace colorxform {

ColourGrid::ColourGrid(std::size_t maxBricks) : bricks_(kBrickCount, kAbsentBrick), maxBricks_(maxBricks) {}

void ColourGrid::store(std::uint32_t key, std::uint32_t value) {
    // The cell keeps ~value, so this value would store 0 and read back as empty.
    if (value == ~std::uint32_t{0}) return;  // its complement marks an empty cell
    const std::uint32_t place = placeOf(key);
    const std::uint32_t*& brick = bricks_[place >> kCellBits];
    if (brick == kAbsentBrick) {
        std::uint32_t* added = newBrick();
        if (!added) {
            clear();
            added = newBrick();
            if (!added) return;
        }
        brick = added;
    }
    // The grid's own memory: every brick but kAbsentBrick came from newBrick().
    std::uint32_t& cell = const_cast<std::uint32_t*>(brick)[place & kCellMask];
    // Only a store into an empty cell counts; overwriting a remembered colour leaves size_ as it
    // was.
    size_ += cell == 0;
    cell = ~value;
}

std::uint32_t* ColourGrid::newBrick() {
    constexpr std::size_t cells = std::size_t{1} << kCellBits;
    if (used_ >= maxBricks_) return nullptr;
    // A chunk is added only once every brick of the existing chunks is handed out, e.g. at used_
    // 64 with one chunk.
    if (used_ == chunks_.size() * kBricksPerChunk) {
        std::unique_ptr<std::uint32_t[], Free> chunk(
            static_cast<std::uint32_t*>(std::calloc(kBricksPerChunk * cells, sizeof(std::uint32_t))));
        if (!chunk) return nullptr;
        try {
            chunks_.push_back(std::move(chunk));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    std::uint32_t* brick = chunks_[used_ / kBricksPerChunk].get() + (used_ % kBricksPerChunk) * cells;
    ++used_;
    return brick;
}

void ColourGrid::clear() {
    constexpr std::size_t cells = std::size_t{1} << kCellBits;
    std::fill(bricks_.begin(), bricks_.end(), kAbsentBrick);
    // Only the bricks handed out are zeroed, chunk by chunk; the last chunk may be partly used.
    for (std::size_t b = 0; b < used_; b += kBricksPerChunk)
        std::fill_n(chunks_[b / kBricksPerChunk].get(), std::min(kBricksPerChunk, used_ - b) * cells, 0u);
    used_ = 0;
    size_ = 0;
}

} // namespace colorxform
