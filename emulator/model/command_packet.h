// A command packet as the printer receives it: a view over the bytes of one
// transfer with its header fields and little-endian parameter reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelsim {

class CommandPacket {
public:
    CommandPacket(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // At least the 4 header bytes arrived.
    bool hasHeader() const;
    std::uint8_t number() const { return data_[0]; }
    std::uint8_t commandClass() const { return data_[1]; }
    std::uint16_t id() const;
    // The parameter length the header declares.
    std::uint16_t declaredLength() const;
    // Parameter bytes that actually arrived after the header.
    std::size_t availableLength() const;
    // True when the packet declares at least `needed` parameter bytes and all
    // declared bytes arrived.
    bool carries(std::size_t needed) const;
    // The undefined-command probe: number 3, class 0, "ZELF" at offsets 2 to 5.
    bool isProbe() const;

    // Reads at packet offsets (header included); offsets beyond the packet
    // read as 0.
    std::uint8_t u8(std::size_t offset) const;
    std::uint16_t u16(std::size_t offset) const;
    std::uint32_t u32(std::size_t offset) const;
    const std::uint8_t* at(std::size_t offset) const { return data_ + offset; }
    std::size_t size() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

} // namespace zelsim
