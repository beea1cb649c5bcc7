// Three 256-entry lookup tables, one per channel (R, G, B): entry i is the
// output value for input value i. The pipeline keeps one set for the input
// side and one for the output side of a page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zel {

class ChannelTables {
public:
    using Table = std::array<std::uint8_t, 256>;

    ChannelTables() { reset(); }

    // Every table becomes the identity, then each non-null argument (256
    // bytes) is copied over its table.
    void assign(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue);
    void reset() { assign(nullptr, nullptr, nullptr); }

    // True when some table differs from the identity at some index.
    bool active() const;

    const Table& operator[](std::size_t channel) const { return tables_[channel]; }

    // Maps `pixels` three-byte pixels in place. Without `swapped` the pixel is
    // R, G, B; with it B, G, R, and the tables put it into R, G, B order on
    // the way, so the first and third byte are exchanged exactly once.
    void apply(std::uint8_t* data, std::size_t pixels, bool swapped) const;

private:
    std::array<Table, 3> tables_;
};

} // namespace zel
