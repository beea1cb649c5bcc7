/*
 * Turns one read of the link's read pipe into a checked result. readAnswer and readDirect do the
 * transfer, take adds the length check, and the typed readers decode the kind byte through the
 * answer rules and copy out only what arrived and fits. Every code goes through setResult, so a
 * null result pointer is allowed, and a later step may overwrite the code an earlier one wrote. A
 * time-out sets the process-wide readTimedOut flag, and diagnostics lines name the printer by the
 * link's name, or "no printer" without a link.
 */
#include "zelusb/protocol/response_reader.h"

#include <algorithm>
#include <cstring>

#include "zelusb.h"
#include "zelusb/result_code.h"
#include "zelusb/protocol/answer_rules.h"
#include "zelusb/protocol/transport.h"
#include "platform/diagnostics.h"

namespace zel {

using platform::DiagnosticsLevel;
using platform::diagnosticsOn;
using platform::emitDiagnostics;

using namespace answers;

// Logs the raw bytes only for ZELUSB_E_UNDEFINED, so that an answer no rule knows can be studied
// later; every other outcome just sets its code and returns its ok flag.
bool ResponseReader::settle(const Answer& answer, Outcome outcome, std::uint16_t* result) const {
    // 2504: the answer carries a status, error class or category no rule knows.
    if (outcome.code == ZELUSB_E_UNDEFINED && diagnosticsOn(DiagnosticsLevel::Errors))
        emitDiagnostics("answer", name(), "no rule knows this answer (2504): " +
                                              platform::bytesText(answer.bytes, answer.count));
    setResult(result, outcome.code);
    return outcome.ok;
}

// Callers check the Errors level before calling, so a failed read is always logged here, while the
// received bytes are logged only at the Exchanges level.
void ResponseReader::diagnoseRead(const char* operation, IoOutcome outcome, const std::uint8_t* bytes,
                                  std::size_t got) const {
    if (outcome != IoOutcome::Ok)
        emitDiagnostics("read", name(), lastIoFailure());
    else if (diagnosticsOn(DiagnosticsLevel::Exchanges))
        emitDiagnostics(operation, name(), platform::bytesText(bytes, got));
}

// Unlike readDirect, a zero-byte read fails here, because the decoders read the kind byte from
// what arrived; count is 0 on any failure, so callers never see a partial count.
bool ResponseReader::readAnswer(std::uint8_t* buffer, std::uint32_t* count, std::uint16_t* result) {
    std::size_t got = 0;
    const IoOutcome outcome = readOnce(pipe(), buffer, kAnswerMax, got, ioTimeoutMs());
    // Only ever set to true, never cleared.
    if (outcome == IoOutcome::TimedOut) readTimedOut = true;
    if (diagnosticsOn(DiagnosticsLevel::Errors)) diagnoseRead("answer", outcome, buffer, got);
    const bool ok = outcome == IoOutcome::Ok && got > 0;
    if (outcome == IoOutcome::Ok && got == 0 && diagnosticsOn(DiagnosticsLevel::Errors))
        emitDiagnostics("answer", name(), "an empty transfer instead of an answer");
    if (count) *count = ok ? static_cast<std::uint32_t>(got) : 0;
    setResult(result, ok ? ZELUSB_OK : ZELUSB_E_USB);
    return ok;
}

// The single-read form, limited by the configured transfer time.
bool ResponseReader::readDirect(std::uint8_t* buffer, std::uint32_t* count, std::uint16_t* result) {
    return readDirect(buffer, count, result, ioTimeoutMs());
}

bool ResponseReader::readDirect(std::uint8_t* buffer, std::uint32_t* count, std::uint16_t* result,
                                int timeoutMs) {
    std::size_t got = 0;
    const IoOutcome outcome = readOnce(pipe(), buffer, kBlockMax, got, timeoutMs);
    if (outcome == IoOutcome::TimedOut) readTimedOut = true;
    if (diagnosticsOn(DiagnosticsLevel::Errors)) diagnoseRead("block", outcome, buffer, got);
    // readOnce sets got to 0 before it tries, so on failure count is 0 as well.
    if (count) *count = static_cast<std::uint32_t>(got);
    setResult(result, outcome == IoOutcome::Ok ? ZELUSB_OK : ZELUSB_E_USB);
    return outcome == IoOutcome::Ok;
}

// A normal answer cut off before its status byte says nothing about the
// printer's state; reading the missing byte as 0 would report "ready".
bool ResponseReader::carriesStatus(const Answer& answer) { return answer.count > kStatusByte; }

// Returns true once bytes arrived, even when their length is wrong. A bad length shows only in
// answer.lengthOk and in the code ZELUSB_E_USB, so the decoders can still look at the bytes, for
// example of an error answer.
bool ResponseReader::take(Answer& answer, std::uint16_t* result) {
    if (!readAnswer(answer.bytes, &answer.count, result)) return false;
    answer.lengthOk = wellFormed(answer.bytes, answer.count);
    if (!answer.lengthOk && diagnosticsOn(DiagnosticsLevel::Errors))
        emitDiagnostics("answer", name(),
                        "length disagrees with the payload length " +
                            std::to_string(payloadLength(answer.bytes, answer.count)) + " it states: " +
                            platform::bytesText(answer.bytes, answer.count));
    setResult(result, answer.lengthOk ? ZELUSB_OK : ZELUSB_E_USB);
    return true;
}

// An error answer is decoded by errorRules. Any other kind is accepted when its length checks out,
// keeping the code that take left.
bool ResponseReader::readAck(std::uint16_t* result) {
    Answer a;
    if (!take(a, result)) return false;
    if (a.bytes[kKind] == kError) return settle(a, errorRules(a.bytes, a.count), result);
    return a.lengthOk;
}

// Order of checks: error answers first; then other non-normal kinds pass on their length alone;
// then a normal answer too short to hold the status byte fails with ZELUSB_E_USB; then the status
// rules; last the busy and standby tests, where standbyTest chooses whether standby is tested.
bool ResponseReader::readStatusLike(bool standbyTest, std::uint16_t* result) {
    Answer a;
    if (!take(a, result)) return false;
    if (a.bytes[kKind] == kError) return settle(a, errorRules(a.bytes, a.count), result);
    if (a.bytes[kKind] != kNormal) return a.lengthOk;
    if (!carriesStatus(a)) return settle(a, {false, ZELUSB_E_USB}, result);
    const Outcome status = statusRules(a.bytes, a.count);
    if (!status.ok) return settle(a, status, result);
    // A passing state counts as ready here.
    return settle(a, busyAndStandbyTests(a.bytes, a.count, standbyTest), result);
}

// Tests for standby as well.
bool ResponseReader::readStatus(std::uint16_t* result) { return readStatusLike(true, result); }

// Skips the standby test.
bool ResponseReader::readProbeStatus(std::uint16_t* result) { return readStatusLike(false, result); }

// Only a normal answer long enough to carry the status is decoded, by stateRules. A short normal
// answer gives ZELUSB_E_USB, and any other kind leaves the code ZELUSB_E_USB.
bool ResponseReader::readState(std::uint16_t* result) {
    Answer a;
    if (!take(a, result)) return false;
    if (a.bytes[kKind] == kNormal && carriesStatus(a)) return settle(a, stateRules(a.bytes, a.count), result);
    if (a.bytes[kKind] == kNormal) return settle(a, {false, ZELUSB_E_USB}, result);
    setResult(result, ZELUSB_E_USB);
    return a.lengthOk;
}

bool ResponseReader::copyOut(bool payloadOnly, std::uint8_t* out, std::size_t room, std::uint32_t* copied,
                             std::uint32_t* statedLength, std::uint16_t* result) {
    // Zeroed first, so it reads 0 on every early return.
    if (copied) *copied = 0;
    Answer a;
    if (!take(a, result)) return false;
    if (a.bytes[kKind] == kError) return settle(a, errorRules(a.bytes, a.count), result);
    std::size_t from = 0, available = a.count;
    if (payloadOnly) {
        // The stated payload length, cut to what actually arrived.
        from = kHeaderSize;
        // Example: a stated length of 10 with only kHeaderSize + 4 bytes received gives available
        // 4; with room 2, two bytes are copied.
        available = std::min<std::size_t>(payloadLength(a.bytes, a.count), a.count > kHeaderSize ? a.count - kHeaderSize : 0);
    }
    // With a null out nothing is copied, but statedLength is still reported.
    const std::size_t n = out ? std::min(available, room) : 0;
    if (n) std::memcpy(out, a.bytes + from, n);
    if (copied) *copied = static_cast<std::uint32_t>(n);
    if (statedLength) *statedLength = payloadLength(a.bytes, a.count);
    return true;  // the code stays that of the length check
}

bool ResponseReader::readWholeAnswer(std::uint8_t* out, std::size_t room, std::uint32_t* copied,
                                     std::uint16_t* result) {
    return copyOut(false, out, room, copied, nullptr, result);
}

bool ResponseReader::readPayload(std::uint8_t* out, std::size_t room, std::uint32_t* copied,
                                 std::uint16_t* result) {
    return copyOut(true, out, room, copied, nullptr, result);
}

bool ResponseReader::readPayloadAndLength(std::uint8_t* out, std::size_t room, std::uint32_t* copied,
                                          std::uint32_t* statedLength, std::uint16_t* result) {
    return copyOut(true, out, room, copied, statedLength, result);
}

// Reads the size low byte first: payload bytes 0x34 0x12 give 0x1234. With a bad length it returns
// false, leaves size untouched and keeps take's ZELUSB_E_USB.
bool ResponseReader::readDataSize(std::uint16_t* size, std::uint16_t* result) {
    Answer a;
    if (!take(a, result)) return false;
    if (a.bytes[kKind] == kError) return settle(a, errorRules(a.bytes, a.count), result);
    if (!a.lengthOk) return false;
    if (size)
        *size = static_cast<std::uint16_t>(byteAt(a.bytes, a.count, kHeaderSize) |
                                           (byteAt(a.bytes, a.count, kHeaderSize + 1) << 8));
    return true;
}

bool ResponseReader::readDataBlock(std::uint8_t* out, std::size_t room, std::uint32_t* copied, bool verify,
                                   std::uint16_t* result) {
    return readDataBlock(out, room, copied, verify, result, ioTimeoutMs());
}

// Byte 0 of a block is skipped and byte 1 holds the stated data count. For example, count 100
// gives data 98, copied from block + 2 and compared with byte 1 when verifying. A count under 2
// gives data 0. A failed verification still returns true and shows only in result.
bool ResponseReader::readDataBlock(std::uint8_t* out, std::size_t room, std::uint32_t* copied, bool verify,
                                   std::uint16_t* result, int timeoutMs) {
    if (copied) *copied = 0;
    std::uint8_t block[kBlockMax];
    std::uint32_t count = 0;
    if (!readDirect(block, &count, result, timeoutMs)) {
        setResult(result, ZELUSB_E_USB);
        return false;
    }
    const std::uint32_t data = count >= 2 ? count - 2 : 0;
    const std::size_t n = out ? std::min<std::size_t>(data, room) : 0;
    if (n) std::memcpy(out, block + 2, n);
    if (copied) *copied = static_cast<std::uint32_t>(n);
    if (verify && (count < 2 || block[1] != data)) setResult(result, ZELUSB_E_USB);
    return true;
}

} // namespace zel
