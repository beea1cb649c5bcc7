#include "zelusb/session/cut_off_page.h"

#include <algorithm>
#include <array>

#include "zelusb/protocol/command_writer.h"
#include "zelusb/protocol/response_reader.h"
#include "zelusb/protocol/transport.h"
#include "zelusb/session/data_phase_record.h"

namespace zel {

namespace {

constexpr std::array<std::uint8_t, CommandWriter::kPieceSize> kWhite = [] {
    std::array<std::uint8_t, CommandWriter::kPieceSize> piece{};
    piece.fill(0xFF);
    return piece;
}();

} // namespace

void endCutOffPage(platform::NamedMutex& lock, const LinkRef& link) {
    std::optional<OpenDataPhase> phase = recordedDataPhase(lock);
    if (!phase || !link) return;
    CommandWriter writer(link);
    const int timeoutMs = ioTimeoutMs();
    std::uint16_t code = 0;
    while (phase->bytesLeft > 0) {
        const std::uint32_t piece = std::min<std::uint32_t>(phase->bytesLeft, kWhite.size());
        std::uint32_t written = 0;
        const bool ok = writer.writeDirect(kWhite.data(), piece, &written, &code, timeoutMs);
        phase->bytesLeft -= std::min(written, piece);
        recordDataPhase(lock, *phase);
        if (!ok) return;
    }
    if (writer.send(packets::cancelPrintJob(phase->printId), &code)) ResponseReader(link).readAck(&code);
}

} // namespace zel
