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

// Reads answers until the one to a status query just sent: at most `stale`
// answers come before it. False when it never came.
bool skipToStatusAnswer(const LinkRef& link, std::uint32_t stale) {
    ResponseReader reader(link);
    std::uint8_t answer[ResponseReader::kAnswerMax];
    for (std::uint32_t i = 0; i <= stale; ++i) {
        std::uint32_t count = 0;
        std::uint16_t code = 0;
        if (!reader.readWholeAnswer(answer, sizeof answer, &count, &code)) return false;
        // Acknowledgements and error answers have no payload; a status answer has.
        if (count > answers::kHeaderSize && answer[answers::kKind] == answers::kNormal) return true;
    }
    return false;
}

} // namespace

void endCutOffPage(platform::NamedMutex& lock, const LinkRef& link) {
    std::optional<OpenDataPhase> phase = recordedDataPhase(lock);
    if (!phase || !link) return;
    CommandWriter writer(link);
    const int timeoutMs = ioTimeoutMs();
    std::uint16_t code = 0;
    std::uint32_t pieces = 0;
    while (phase->bytesLeft > 0) {
        const std::uint32_t piece = std::min<std::uint32_t>(phase->bytesLeft, kWhite.size());
        std::uint32_t written = 0;
        const bool ok = writer.writeDirect(kWhite.data(), piece, &written, &code, timeoutMs);
        phase->bytesLeft -= std::min(written, piece);
        recordDataPhase(lock, *phase);
        if (!ok) return;
        ++pieces;
    }
    // Answers to the pieces (when taken as commands) and to the cancel come
    // before the status answer, in an order their delays decide.
    if (writer.send(packets::cancelPrintJob(phase->printId), &code) && writer.send(packets::getStatus(), &code))
        skipToStatusAnswer(link, pieces + 1);
}

} // namespace zel
