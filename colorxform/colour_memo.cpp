/*
 * Implements ColourMemo, an open-addressing table with linear probing over a power-of-two run of
 * entries, plus one extra entry at the end for the key kEmpty, which the probed part cannot hold.
 * makeRoom() comes before a batch of insertions: it grows the table so it stays at most half full,
 * or clears it when it cannot. findOrInsert() returns the index of the key's entry.
 */
#include "colorxform/colour_memo.h"

#include <new>

namespace colorxform {

ColourMemo::ColourMemo(unsigned initialBits, unsigned maxBits)
    : entries_((std::size_t{1} << initialBits) + 1, Entry{kEmpty, 0}), bits_(initialBits),
      maxBits_(maxBits < initialBits ? initialBits : maxBits) {}

void ColourMemo::makeRoom(std::size_t count) {
    // E.g. with bits 10, up to 512 entries fit; at size_ 500, makeRoom(20) needs bits 11.
    const auto fits = [&](unsigned bits) { return size_ + count <= (std::size_t{1} << bits) / 2; };
    if (fits(bits_)) return;
    unsigned bits = bits_;
    while (bits < maxBits_ && !fits(bits)) ++bits;
    if (fits(bits)) {
        try {
            rehash(bits);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    clear();
}

std::uint32_t ColourMemo::findOrInsert(std::uint32_t key, bool& inserted) {
    // The key kEmpty uses the extra entry past the probed slots, marked taken by extraUsed_.
    if (key == kEmpty) {
        inserted = !extraUsed_;
        size_ += inserted;
        extraUsed_ = true;
        return static_cast<std::uint32_t>(capacity());
    }
    const std::uint32_t mask = static_cast<std::uint32_t>(capacity() - 1);
    // The probe ends only at an empty slot or the key; the half-full rule of makeRoom() keeps
    // empty slots.
    for (std::uint32_t i = home(key);; i = (i + 1) & mask) {
        Entry& e = entries_[i];
        if (e.key == key) {
            inserted = false;
            return i;
        }
        if (e.key == kEmpty) {
            e.key = key;
            inserted = true;
            ++size_;
            return i;
        }
    }
}

void ColourMemo::clear() {
    // Only keys are reset; a slot counts as empty by its key alone.
    for (Entry& e : entries_) e.key = kEmpty;
    size_ = 0;
    extraUsed_ = false;
}

void ColourMemo::rehash(unsigned bits) {
    std::vector<Entry> old((std::size_t{1} << bits) + 1, Entry{kEmpty, 0});
    old.swap(entries_);
    // The extra entry is carried over as it is, not rehashed.
    const Entry extra = old.back();
    old.pop_back();
    bits_ = bits;
    entries_.back() = extra;
    const std::uint32_t mask = static_cast<std::uint32_t>(capacity() - 1);
    for (const Entry& e : old) {
        if (e.key == kEmpty) continue;
        std::uint32_t i = home(e.key);
        while (entries_[i].key != kEmpty) i = (i + 1) & mask;
        entries_[i] = e;
    }
}

} // namespace colorxform
