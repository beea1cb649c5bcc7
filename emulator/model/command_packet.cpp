/*
 * Reads a command packet's header and parameters in place over the received bytes. u16 and u32 are
 * built from u8, which returns 0 past the end, so a short packet reads as if zero-filled.
 */
#include "emulator/model/command_packet.h"

#include "emulator/model/wire.h"

#include <cstring>

namespace zelsim {

bool CommandPacket::hasHeader() const { return size_ >= wire::kPacketHeaderSize; }

std::uint16_t CommandPacket::id() const { return wire::commandId(commandClass(), number()); }

std::uint16_t CommandPacket::declaredLength() const { return u16(2); }

std::size_t CommandPacket::availableLength() const {
    return size_ > wire::kPacketHeaderSize ? size_ - wire::kPacketHeaderSize : 0;
}

bool CommandPacket::carries(std::size_t needed) const {
    // Example: with 4 declared bytes and 6 arrived, carries(4) is true. With 4 declared and 3
    // arrived it is false, and carries(5) is false whatever arrived.
    return declaredLength() >= needed && availableLength() >= declaredLength();
}

bool CommandPacket::isProbe() const {
    // The size check makes sure the four mark bytes at offsets 2 to 5 exist before memcmp reads
    // them.
    return size_ >= 6 && id() == wire::kGetModelName &&
           std::memcmp(data_ + 2, wire::kProbeMark, sizeof wire::kProbeMark) == 0;
}

std::uint8_t CommandPacket::u8(std::size_t offset) const { return offset < size_ ? data_[offset] : 0; }

std::uint16_t CommandPacket::u16(std::size_t offset) const {
    // Little-endian: bytes 0x34 0x12 read as 0x1234.
    return static_cast<std::uint16_t>(u8(offset) | u8(offset + 1) << 8);
}

std::uint32_t CommandPacket::u32(std::size_t offset) const {
    return static_cast<std::uint32_t>(u16(offset)) | static_cast<std::uint32_t>(u16(offset + 2)) << 16;
}

} // namespace zelsim
