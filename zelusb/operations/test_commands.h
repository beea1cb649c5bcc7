// The test exchanges: one command, one answer, no printer lock and no
// selected-printer check (see unlocked_exchange.h for why the command is
// written without discarding waiting answers). A command that cannot be
// written reports the transport's 2600 and reads nothing.
#pragma once

#include <cstdint>

#include "zelusb/protocol/command_packets.h"

namespace zel {

class PrinterSession;

// Reads the answer directly (up to 512 bytes, under the library lock) and
// discards it: the result is that of the read, 0 or 2600.
bool testCommand(PrinterSession& session, const packets::Packet& packet, std::uint16_t* result);

// Reads the answer with ReadAck and reports its code.
bool testCommandAck(PrinterSession& session, const packets::Packet& packet, std::uint16_t* result);

// Reads the answer with ReadPayload into a buffer of its own and reports its
// code.
bool testCommandPayload(PrinterSession& session, const packets::Packet& packet, std::uint16_t* result);

// The undefined-command probe, its answer read with ReadProbeStatus.
bool undefinedCommand(PrinterSession& session, std::uint16_t* result);

} // namespace zel
