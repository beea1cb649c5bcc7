/*
 * Reads and writes printer parameters and EEPROM bytes, sends the EEPROM backup block and resets
 * the error log. Each operation holds one PrinterExchange, and therefore the printer lock, for its
 * run. Parameter and EEPROM reads report through the parameter mapping of the exchange's code; the
 * backup and log reset report through finish.
 */
#include "zelusb/operations/maintenance.h"

#include <cstring>

#include "zelusb.h"
#include "zelusb/operations/code_mappings.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/result_code.h"

namespace zel {

namespace {

// Reads the payload of a "get" answer and copies its first `size` bytes to
// out only when the reader succeeded (the rest of a short payload reads 0).
bool readFirstBytes(PrinterExchange& x, std::uint8_t* out, std::size_t size) {
    // The buffer is zeroed, so bytes beyond a short payload copy out as 0.
    std::uint8_t payload[ResponseReader::kAnswerMax] = {};
    std::uint32_t copied = 0;
    const bool ok = x.reader().readPayload(payload, sizeof payload, &copied, &x.code());
    // size is 4 or 1 here. It is copied even when fewer bytes came, and out is written only on
    // success.
    if (ok && out) std::memcpy(out, payload, size);
    return ok;
}

// The code is mapped even on failure, including when the lock was not taken.
bool reportParameter(PrinterExchange& x, bool ok, std::uint16_t* result) {
    setResult(result, parameterMapping(x.code()));
    return ok;
}

} // namespace

bool setParameter(PrinterSession& session, std::uint8_t parameter, std::uint32_t value, std::uint16_t* result) {
    PrinterExchange x(session);
    const bool ok =
        x.locked() && x.send(packets::setParameter(parameter, value)) && x.reader().readAck(&x.code());
    return reportParameter(x, ok, result);
}

bool getParameter(PrinterSession& session, std::uint8_t parameter, std::uint8_t* value, std::uint16_t* result) {
    PrinterExchange x(session);
    const bool ok = x.locked() && x.send(packets::getParameter(parameter)) && readFirstBytes(x, value, 4);
    return reportParameter(x, ok, result);
}

bool getEeprom(PrinterSession& session, std::uint8_t address, std::uint8_t* value, std::uint16_t* result) {
    PrinterExchange x(session);
    const bool ok = x.locked() && x.send(packets::getEeprom(address)) && readFirstBytes(x, value, 1);
    return reportParameter(x, ok, result);
}

bool setEepromBackup(PrinterSession& session, const std::uint8_t* block, std::int64_t count,
                     std::uint16_t* result) {
    // Only a block of exactly 256 bytes is accepted, and it is checked before any lock is taken.
    if (!block || count != static_cast<std::int64_t>(kEepromBackupSize)) {
        setResult(result, ZELUSB_E_PARAMETER);
        return false;
    }
    PrinterExchange x(session);
    // An unreachable printer stops the chain before the block is sent.
    const bool ok = x.locked() && x.check(kStopWhenUnreachable) &&
                    x.send(packets::setEepromBackupParameter(block)) && x.reader().readAck(&x.code());
    return x.finish(ok, result);
}

bool resetErrorLog(PrinterSession& session, std::uint16_t* result) {
    PrinterExchange x(session);
    // Without the lock, finish reports the exchange's lock failure code.
    const bool ok = x.locked() && x.send(packets::resetErrorLog()) && x.reader().readAck(&x.code());
    return x.finish(ok, result);
}

} // namespace zel
