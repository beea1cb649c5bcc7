/*
 * Keeps three per-channel lookup tables, using the identity for any channel not supplied. It maps
 * packed three-byte pixels through them in place, turning B, G, R order into R, G, B when asked.
 */
#include "zelusb/pipeline/channel_tables.h"

#include <cstring>

namespace zel {

void ChannelTables::assign(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue) {
    const std::uint8_t* given[3] = {red, green, blue};
    for (std::size_t c = 0; c < 3; ++c) {
        if (given[c]) {
            // A given table must hold at least 256 readable bytes; exactly 256 are copied.
            std::memcpy(tables_[c].data(), given[c], 256);
        } else {
            for (int i = 0; i < 256; ++i) tables_[c][i] = static_cast<std::uint8_t>(i);
        }
    }
}

bool ChannelTables::active() const {
    for (const Table& t : tables_)
        for (int i = 0; i < 256; ++i)
            if (t[i] != i) return true;
    return false;
}

void ChannelTables::apply(std::uint8_t* data, std::size_t pixels, bool swapped) const {
    const std::uint8_t* r = tables_[0].data();
    const std::uint8_t* g = tables_[1].data();
    const std::uint8_t* b = tables_[2].data();
    // Two loops rather than a per-pixel test: the swap is decided per chunk.
    if (swapped) {
        for (std::size_t i = 0; i < pixels; ++i, data += 3) {
            // The first byte is saved before it is overwritten because the blue table needs it.
            // The stored pixel B=10, G=20, R=30 becomes r[30], g[20], b[10].
            const std::uint8_t first = data[0];
            data[0] = r[data[2]];
            data[1] = g[data[1]];
            data[2] = b[first];
        }
    } else {
        for (std::size_t i = 0; i < pixels; ++i, data += 3) {
            // Each byte indexes its own channel's table, and the order of the bytes stays as it
            // was.
            data[0] = r[data[0]];
            data[1] = g[data[1]];
            data[2] = b[data[2]];
        }
    }
}

} // namespace zel
