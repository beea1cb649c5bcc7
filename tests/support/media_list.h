// A media list as the printer's "Get Media Information" answer carries it and
// the library reports it: byte 0 is 1, byte 2 the entry count, then ten bytes
// an entry (code, width and height little-endian, layout at byte 6).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel::test {

struct MediaEntry {
    std::uint8_t code;
    std::uint16_t width, height;
    std::uint8_t layout;
};

// The list of `entries`; `count` (when not negative) overrides the count
// byte, and the bytes are padded with 0 up to `size`.
inline std::vector<std::uint8_t> mediaList(const std::vector<MediaEntry>& entries, int count = -1,
                                           std::size_t size = 0) {
    std::vector<std::uint8_t> list(3 + 10 * entries.size(), 0);
    if (list.size() < size) list.resize(size, 0);
    list[0] = 1;
    list[2] = static_cast<std::uint8_t>(count < 0 ? entries.size() : count);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint8_t* e = list.data() + 3 + 10 * i;
        e[0] = entries[i].code;
        e[1] = entries[i].width & 0xFF, e[2] = entries[i].width >> 8;
        e[3] = entries[i].height & 0xFF, e[4] = entries[i].height >> 8;
        e[6] = entries[i].layout;
    }
    return list;
}

} // namespace zel::test
