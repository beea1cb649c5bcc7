// The write side of the printer protocol of one session: every packet goes to
// the session's write pipe with the transfer time limit; bulk data goes out
// in pieces of at most 4096 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zelusb/protocol/command_packets.h"

namespace zel {

class PrinterSession;

class CommandWriter {
public:
    static constexpr std::size_t kPieceSize = 4096;

    explicit CommandWriter(PrinterSession& session) : session_(session) {}

    // The timed write of one packet. 1 with code 0, or 0 with 2600 (failed or
    // timed out; a time-out is also remembered process-wide).
    bool sendPacket(const std::uint8_t* packet, std::uint32_t length, std::uint32_t* written,
                    std::uint16_t* result);

    // Builds nothing: sends a packet a builder laid out.
    bool send(const packets::Packet& packet, std::uint16_t* result);

    // The direct write: the whole of `length` bytes, looping over short
    // writes, within the time limit. 1 with code 0, or 0 with 2600.
    bool writeDirect(const std::uint8_t* data, std::uint32_t length, std::uint32_t* written,
                     std::uint16_t* result);

    // A data phase: `size` bytes in consecutive direct writes of at most
    // 4096 bytes; stops at the first failed piece with 2600.
    bool writeData(const std::uint8_t* data, std::size_t size, std::uint16_t* result);

private:
    PrinterSession& session_;
};

} // namespace zel
