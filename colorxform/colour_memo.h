// The remembered results of a colour world for colours of four bytes (the
// grid, colour_grid.h, holds those of three): for each distinct input
// colour seen (four channel bytes packed into 32 bits) its four output bytes.
//
// An open-addressing hash table with linear probing, kept at most half full.
// It grows by doubling up to a size limit; a table at its limit is emptied
// instead, so its memory stays bounded whatever the images hold. Slots stay
// valid until the next makeRoom().
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace colorxform {

class ColourMemo {
    // Marks an empty slot. The key with this value itself lives in the
    // extra slot after the table.
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

public:
    // Starts with 2^initialBits slots and grows to at most 2^maxBits.
    ColourMemo(unsigned initialBits, unsigned maxBits);

    // Makes sure `count` colours can be inserted without moving any entry:
    // grows the table, or, at its size limit or when memory runs out,
    // forgets every colour. count must not exceed half the initial size.
    void makeRoom(std::size_t count);

    struct Entry {
        std::uint32_t key;
        std::uint32_t value;
    };

    // Looks colours up; a copy of the memo's table position and size for a
    // tight loop, valid until the memo changes.
    class Reader {
    public:
        // The value remembered for `key`, or null.
        const std::uint32_t* find(std::uint32_t key) const {
            if (key == kEmpty) return extra_;
            for (std::uint32_t i = home(key);; i = (i + 1) & mask_) {
                const Entry& e = entries_[i];
                if (e.key == key) return &e.value;
                if (e.key == kEmpty) return nullptr;
            }
        }
        // Starts loading the memory find(key) will probe.
        void prefetch(std::uint32_t key) const { __builtin_prefetch(&entries_[home(key)]); }

    private:
        friend class ColourMemo;
        std::uint32_t home(std::uint32_t key) const { return (key * 0x9E3779B1u) >> shift_; }

        const Entry* entries_;
        const std::uint32_t* extra_;  // the value of kEmpty, null when absent
        unsigned shift_;
        std::uint32_t mask_;
    };

    Reader reader() const {
        Reader r;
        r.entries_ = entries_.data();
        r.extra_ = extraUsed_ ? &entries_.back().value : nullptr;
        r.shift_ = 32 - bits_;
        r.mask_ = static_cast<std::uint32_t>(capacity() - 1);
        return r;
    }

    // The slot of `key`; inserts the key when it is absent and sets
    // `inserted` (the value of a new slot is for the caller to fill).
    std::uint32_t findOrInsert(std::uint32_t key, bool& inserted);

    std::uint32_t& value(std::uint32_t slot) { return entries_[slot].value; }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return entries_.size() - 1; }

private:
    void clear();
    void rehash(unsigned bits);
    std::uint32_t home(std::uint32_t key) const { return (key * 0x9E3779B1u) >> (32 - bits_); }

    std::vector<Entry> entries_;  // 2^bits_ slots and the extra slot
    unsigned bits_;
    unsigned maxBits_;
    std::size_t size_ = 0;
    bool extraUsed_ = false;
};

} // namespace colorxform
