// The remembered results of a colour world: for each distinct input colour
// seen (four channel bytes packed into 32 bits) its four output bytes.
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
public:
    // Starts with 2^initialBits slots and grows to at most 2^maxBits.
    ColourMemo(unsigned initialBits, unsigned maxBits);

    // Makes sure `count` colours can be inserted without moving any entry:
    // grows the table, or, at its size limit or when memory runs out,
    // forgets every colour. count must not exceed half the initial size.
    void makeRoom(std::size_t count);

    // The slot of `key`; inserts the key when it is absent and sets
    // `inserted` (the value of a new slot is for the caller to fill).
    std::uint32_t findOrInsert(std::uint32_t key, bool& inserted);

    std::uint32_t& value(std::uint32_t slot) { return entries_[slot].value; }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return entries_.size() - 1; }

private:
    // Marks an empty slot. The key with this value itself lives in the
    // extra slot after the table.
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    struct Entry {
        std::uint32_t key;
        std::uint32_t value;
    };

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
