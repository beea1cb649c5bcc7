#include "zelusb/operations/status_query.h"

#include "zelusb.h"
#include "zelusb/operations/printer_exchange.h"

namespace zel {

bool queryStatus(PrinterSession& session, std::uint16_t* result) {
    PrinterExchange x(session);
    const bool ok = x.locked() && x.send(packets::getStatus()) && x.reader().readStatus(&x.code());
    return x.finish(ok, result);
}

bool statusCheck(PrinterSession& session, unsigned rules, std::uint16_t* result) {
    std::uint16_t code = 0;
    queryStatus(session, &code);
    if ((rules & kStopWhenUnreachable) && (code == ZELUSB_E_NOT_RECOGNISED || normaliseCode(code) == ZELUSB_E_USB)) {
        if (result) *result = ZELUSB_E_USB;
        return false;
    }
    if ((rules & kStopInStandby) && code == ZELUSB_STANDBY) {
        if (result) *result = ZELUSB_STANDBY;
        return false;
    }
    return true;
}

} // namespace zel
