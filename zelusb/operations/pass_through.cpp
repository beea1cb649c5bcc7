/*
 * Sends caller-built bytes to the printer in three ways. universalCommand wraps them in a packet
 * and reads the answer's payload while holding the printer lock. sendCommand writes a complete
 * packet and reads the raw answer without the lock. sendRawData streams bytes as data without the
 * lock.
 */
#include "zelusb/operations/pass_through.h"

#include <cstring>

#include "zelusb.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/operations/unlocked_exchange.h"
#include "zelusb/result_code.h"

namespace zel {

bool universalCommand(PrinterSession& session, const std::uint8_t* bytes, std::uint8_t count,
                      std::uint8_t* answer, std::uint8_t* answerLength, std::uint16_t* result) {
    // The builder gives nothing for bytes it will not wrap; this is a parameter error and no lock
    // is taken.
    const auto packet = packets::universal(bytes, count);
    if (!packet) {
        setResult(result, ZELUSB_E_PARAMETER);
        return false;
    }
    PrinterExchange x(session);
    std::uint8_t payload[kRawAnswerSize] = {};
    std::uint32_t copied = 0, stated = 0;
    // The reader reports both the bytes copied and the length the printer stated.
    const bool ok = x.locked() && x.send(*packet) &&
                    x.reader().readPayloadAndLength(payload, ResponseReader::kAnswerMax, &copied, &stated, &x.code());
    if (ok) {
        // The caller gets the stated length cut to 8 bits; the payload was zeroed, so bytes that
        // did not arrive read 0.
        const std::uint8_t n = static_cast<std::uint8_t>(stated);
        if (answer) std::memcpy(answer, payload, n);
        if (answerLength) *answerLength = n;
    }
    setResult(result, x.code());
    return ok;
}

bool sendCommand(PrinterSession& session, const std::uint8_t* packet, std::int64_t count, std::uint8_t* answer,
                 std::uint32_t* answerLength, std::uint16_t* result) {
    // A missing or out-of-range packet is reported with the USB error code, not a parameter error.
    if (!packet || count <= 0 || count > UINT32_MAX) {
        setResult(result, ZELUSB_E_USB);
        return false;
    }
    UnlockedExchange x(session);
    std::uint8_t raw[kRawAnswerSize];
    std::uint32_t got = 0;
    // The raw answer is read only after the whole packet was written.
    const bool ok = x.write(packet, static_cast<std::uint32_t>(count)) && x.readDirect(raw, &got);
    if (ok) {
        if (answer && got) std::memcpy(answer, raw, got);
        if (answerLength) *answerLength = got;
    }
    setResult(result, x.code());
    return ok;
}

bool sendRawData(PrinterSession& session, const std::uint8_t* data, std::int64_t count, std::uint16_t* result) {
    // A count of zero or less returns failure without writing result.
    if (count <= 0) return false;
    if (!data) {
        setResult(result, ZELUSB_E_PARAMETER);
        return false;
    }
    UnlockedExchange x(session);
    // The bytes go out as data with no command or acknowledgement around them.
    const bool ok = x.writer().writeData(data, static_cast<std::size_t>(count), &x.code());
    setResult(result, x.code());
    return ok;
}

} // namespace zel
