// The distinct colours among the pixels of one block that the memo did not
// hold, numbered in the order they first come, so that each is evaluated
// once however often the block repeats it. A small open-addressing table,
// at most half full, emptied by forgetting only the slots it used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace colorxform {

class BlockColours {
public:
    // Numbers at most `most` colours between clears.
    explicit BlockColours(std::size_t most) : used_(most) {
        while ((std::size_t{1} << bits_) < 2 * most) ++bits_;
        slots_.assign(std::size_t{1} << bits_, Slot{0, kNone});
        mask_ = static_cast<std::uint32_t>(slots_.size() - 1);
    }

    // The number of `key`; a colour not seen since clear() gets the next one.
    std::uint32_t number(std::uint32_t key) {
        for (std::uint32_t i = (key * 0x9E3779B1u) >> (32 - bits_);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.number == kNone) {
                s = Slot{key, count_};
                used_[count_] = i;
                return count_++;
            }
            if (s.key == key) return s.number;
        }
    }

    std::size_t count() const { return count_; }

    void clear() {
        for (std::uint32_t k = 0; k < count_; ++k) slots_[used_[k]].number = kNone;
        count_ = 0;
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Slot {
        std::uint32_t key;
        std::uint32_t number;
    };

    unsigned bits_ = 1;
    std::uint32_t mask_ = 0;
    std::uint32_t count_ = 0;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> used_;  // the slot of each number
};

} // namespace colorxform
