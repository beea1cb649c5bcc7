// The write side of the printer protocol: every packet goes to the write pipe
// of the link it was made for, with the transfer time limit; bulk data goes
// out in pieces of at most 4096 bytes. A writer without a link (the session
// has no printer selected) fails every write with 2600.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zelusb/protocol/command_packets.h"
#include "zelusb/protocol/printer_link.h"

namespace zel {

class CommandWriter {
public:
    static constexpr std::size_t kPieceSize = 4096;

    // Holds the link for the writer's life.
    explicit CommandWriter(LinkRef link) : link_(std::move(link)) {}

    // The timed write of one command packet. Before it is sent, whatever the
    // printer sent that no command waits for (a late answer) is discarded, so
    // that the next answer read is the answer to this packet. 1 with code 0,
    // or 0 with 2600 (failed or timed out; a time-out is also remembered
    // process-wide); a failed write reports nothing written.
    bool sendPacket(const std::uint8_t* packet, std::uint32_t length, std::uint32_t* written,
                    std::uint16_t* result);

    // sendPacket of a packet a builder laid out.
    bool send(const packets::Packet& packet, std::uint16_t* result);

    // The direct write: the whole of `length` bytes, looping over short
    // writes, within the time limit. 1 with code 0, or 0 with 2600. Nothing
    // is discarded: data phases follow their command.
    bool writeDirect(const std::uint8_t* data, std::uint32_t length, std::uint32_t* written,
                     std::uint16_t* result);
    // The same within `timeoutMs`, for callers that write many pieces and
    // take the time limit once for all of them (ioTimeoutMs()).
    bool writeDirect(const std::uint8_t* data, std::uint32_t length, std::uint32_t* written,
                     std::uint16_t* result, int timeoutMs);

    // A data phase: `size` bytes in consecutive direct writes of at most
    // 4096 bytes; stops at the first failed piece with 2600.
    bool writeData(const std::uint8_t* data, std::size_t size, std::uint16_t* result);

private:
    int pipe() const { return link_ ? link_->writePipe() : -1; }
    std::string_view name() const { return link_ ? std::string_view(link_->name()) : "no printer"; }

    LinkRef link_;
};

} // namespace zel
