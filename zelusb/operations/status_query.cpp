/*
 * Runs the status query in one of two ways: in a fresh exchange that takes the printer lock, or
 * inside an operation's exchange that already holds it. It also turns the query's code into a
 * go-or-stop decision for an operation's status check.
 */
#include "zelusb/operations/status_query.h"

#include "zelusb.h"
#include "zelusb/operations/printer_exchange.h"

namespace zel {

bool queryStatus(PrinterSession& session, std::uint16_t* result) {
    PrinterExchange x(session);
    // When the lock cannot be taken, nothing is sent and finish reports the exchange's own code.
    if (!x.locked()) return x.finish(false, result);
    return queryStatus(x, result);
}

bool queryStatus(PrinterExchange& x, std::uint16_t* result) {
    std::uint16_t code = 0;
    // The read runs only after a successful send. Both steps write into the local code, so the
    // exchange's code is untouched.
    const bool ok = x.writer().send(packets::getStatus(), &code) && x.reader().readStatus(&code);
    if (result) *result = normaliseCode(code);
    return ok;
}

bool statusCheck(PrinterExchange& x, unsigned rules, std::uint16_t* result) {
    std::uint16_t code = 0;
    queryStatus(x, &code);
    // The query's success flag is not consulted; only its code decides. 2000 is matched raw and
    // the transport range is matched after normalising, so 2603 stops with 2600.
    if ((rules & kStopWhenUnreachable) && (code == ZELUSB_E_NOT_RECOGNISED || normaliseCode(code) == ZELUSB_E_USB)) {
        if (result) *result = ZELUSB_E_USB;
        return false;
    }
    // Stand-by is matched on the raw code. Every other code, including failures outside these
    // rules, lets the operation go on.
    if ((rules & kStopInStandby) && code == ZELUSB_STANDBY) {
        if (result) *result = ZELUSB_STANDBY;
        return false;
    }
    return true;
}

} // namespace zel
