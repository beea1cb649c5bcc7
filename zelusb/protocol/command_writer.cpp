/*
 * Sends command packets and data phases to the printer's write pipe. send and sendPacket first
 * drain stale answers from the read pipe and then go through writeDirect. writeData splits a data
 * phase into writeDirect pieces that share one time limit. writeDirect alone performs the pipe
 * write, sets the process-wide time-out flag and sets the result code.
 */
#include "zelusb/protocol/command_writer.h"

#include "zelusb.h"
#include "zelusb/result_code.h"
#include "zelusb/protocol/transport.h"
#include "platform/diagnostics.h"

namespace zel {

using platform::DiagnosticsLevel;
using platform::diagnosticsOn;
using platform::emitDiagnostics;

bool CommandWriter::sendPacket(const std::uint8_t* packet, std::uint32_t length, std::uint32_t* written,
                               std::uint16_t* result) {
    // Every command is answered on the read pipe: an answer still waiting
    // there belongs to an earlier command whose reader gave up, and would be
    // taken as the answer to this one.
    if (link_) {
        // The drain uses the same time limit as the write that follows.
        const int stale = discardPending(link_->readPipe(), ioTimeoutMs());
        if (stale > 0 && diagnosticsOn(DiagnosticsLevel::Exchanges))
            emitDiagnostics("send", name(), std::to_string(stale) + " unread answers thrown away first");
    }
    if (diagnosticsOn(DiagnosticsLevel::Exchanges)) emitDiagnostics("send", name(), platform::bytesText(packet, length));
    const bool ok = writeDirect(packet, length, written, result);
    // A partial write before a failure still reports 0 bytes to the caller.
    if (!ok && written) *written = 0;
    return ok;
}

bool CommandWriter::send(const packets::Packet& packet, std::uint16_t* result) {
    std::uint32_t written = 0;
    return sendPacket(packet.data(), packet.size, &written, result);
}

bool CommandWriter::writeDirect(const std::uint8_t* data, std::uint32_t length, std::uint32_t* written,
                                std::uint16_t* result) {
    return writeDirect(data, length, written, result, ioTimeoutMs());
}

bool CommandWriter::writeDirect(const std::uint8_t* data, std::uint32_t length, std::uint32_t* written,
                                std::uint16_t* result, int timeoutMs) {
    std::size_t count = 0;
    // The partial count from writeAll is kept, so a failed writeDirect still reports how far it
    // got, both to its caller and in the diagnostics.
    const IoOutcome outcome = writeAll(pipe(), data, length, count, timeoutMs);
    // Only sets the process-wide flag; nothing in this file clears it.
    if (outcome == IoOutcome::TimedOut) writeTimedOut = true;
    if (written) *written = static_cast<std::uint32_t>(count);
    // A write that succeeds with zero bytes, including one with a length of 0, counts as a
    // failure.
    const bool ok = outcome == IoOutcome::Ok && count > 0;
    if (!ok && diagnosticsOn(DiagnosticsLevel::Errors))
        emitDiagnostics("write", name(),
                        std::to_string(count) + " of " + std::to_string(length) + " bytes written: " +
                            (outcome == IoOutcome::Ok ? "the pipe took nothing" : lastIoFailure()));
    setResult(result, ok ? ZELUSB_OK : ZELUSB_E_USB);
    return ok;
}

bool CommandWriter::writeData(const std::uint8_t* data, std::size_t size, std::uint16_t* result) {
    const int timeoutMs = ioTimeoutMs();
    // 10000 bytes go out as 4096, 4096 and 1808. A size of 0 writes nothing and succeeds.
    for (std::size_t offset = 0; offset < size; offset += kPieceSize) {
        const std::size_t piece = size - offset < kPieceSize ? size - offset : kPieceSize;
        std::uint32_t written = 0;
        if (!writeDirect(data + offset, static_cast<std::uint32_t>(piece), &written, result, timeoutMs)) return false;
    }
    // Setting the result here is what gives a size of 0 ZELUSB_OK, since no piece set it.
    setResult(result, ZELUSB_OK);
    return true;
}

} // namespace zel
