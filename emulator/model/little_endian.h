// Little-endian reads and writes of 16- and 32-bit values in byte vectors,
// the byte order of every multi-byte value on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelsim {

// Writes the low byte first, then the high byte. at() throws std::out_of_range when offset + 1 is
// past the end, so the vector must already be large enough. For example, 0x1234 at offset 0 gives
// the bytes 34 12.
inline void putU16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

// Writes two 16-bit halves, low half first, so 0x12345678 becomes 78 56 34 12.
inline void putU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    putU16(bytes, offset, static_cast<std::uint16_t>(value));
    putU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// Grows the vector first, so putU16 writes into the two new bytes at its end.
inline void appendU16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.resize(bytes.size() + 2);
    putU16(bytes, bytes.size() - 2, value);
}

inline void appendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    putU32(bytes, bytes.size() - 4, value);
}

inline std::uint16_t getU16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

// The high half is widened to 32-bit unsigned before the shift by 16. The bytes 78 56 34 12 read
// as 0x12345678.
inline std::uint32_t getU32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return getU16(bytes, offset) | static_cast<std::uint32_t>(getU16(bytes, offset + 2)) << 16;
}

} // namespace zelsim
