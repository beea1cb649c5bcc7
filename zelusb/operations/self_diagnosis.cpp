/*
 * Runs the printer's self-diagnosis tests and reads their results, each call taking the printer
 * lock through one PrinterExchange.
 */
#include "zelusb/operations/self_diagnosis.h"

#include <algorithm>
#include <cstring>

#include "zelusb.h"
#include "zelusb/operations/code_mappings.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/result_code.h"

namespace zel {

bool setDiagnostic(PrinterSession& session, std::uint8_t test, std::uint8_t first, std::uint8_t second,
                   std::uint16_t* result) {
    // Test 1 is always sent with both arguments 0.
    if (test == 1) first = second = 0;
    PrinterExchange x(session);
    const bool ok = x.locked() && x.send(packets::selfDiagnosisExecution(test, first, second)) &&
                    x.reader().readAck(&x.code());
    // The lock's code also goes through diagnosisMapping when the lock was not taken.
    setResult(result, diagnosisMapping(x.code()));
    return ok;
}

bool getDiagnostic(PrinterSession& session, std::uint8_t* buffer, std::uint32_t* length, std::uint16_t* result) {
    if (buffer && !length) {
        setResult(result, ZELUSB_E_PARAMETER);
        return false;
    }
    PrinterExchange x(session);
    // A null buffer only takes and releases the lock, succeeding without sending anything.
    if (!x.locked() || !buffer) return x.finish(x.locked(), result);
    *length = std::min<std::uint32_t>(*length, kDiagnosticResultMax);
    if (!x.send(packets::batchSelfDiagnosisResult())) return x.finish(false, result);
    std::uint8_t answer[100] = {};
    std::uint32_t copied = 0;
    const bool ok = x.reader().readPayload(answer, sizeof answer, &copied, &x.code());
    if (ok) {
        std::memcpy(buffer, answer, *length);
    } else {
        // Any read failure other than a USB one is reported as a diagnosis still running; the
        // caller's bytes are zeroed either way.
        if (normaliseCode(x.code()) != ZELUSB_E_USB) x.code() = ZELUSB_DIAGNOSIS_RUNNING;
        std::memset(buffer, 0, *length);
    }
    return x.finish(ok, result);
}

bool commandDiagnostic(PrinterSession& session, std::uint8_t test, std::uint8_t first, std::uint8_t second,
                       std::uint8_t* buffer, std::uint16_t* result) {
    PrinterExchange x(session);
    std::uint32_t copied = 0;
    const bool ok = x.locked() && x.send(packets::selfDiagnosisExecution(test, first, second)) &&
                    x.reader().readPayload(buffer, kAnswerPayloadMax, &copied, &x.code());
    // The raw code, neither folded nor mapped, unlike the other two calls.
    setResult(result, x.code());
    return ok;
}

} // namespace zel
