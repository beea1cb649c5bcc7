/*
 * Asks the printer for its status while holding the printer lock, then turns the resulting code
 * into a go or no-go decision. Callers use that decision to avoid talking to an unreachable
 * printer or one in standby.
 */
#include "zelusb/protocol/status_query.h"

#include "zelusb.h"
#include "zelusb/protocol/command_packets.h"
#include "zelusb/protocol/command_writer.h"
#include "zelusb/protocol/response_reader.h"
#include "zelusb/session/printer_lock.h"
#include "zelusb/session/printer_session.h"

namespace zel {

bool queryStatus(PrinterSession& session, std::uint16_t* result) {
    std::uint16_t code = 0;
    PrinterLock lock(session, &code);
    bool ok = false;
    // The answer is read only when the command was sent, so a failed lock or send leaves ok false
    // with whatever code they left.
    if (lock && session.commandWriter->send(packets::getStatus(), &code))
        ok = session.responseReader->readStatus(&code);
    if (result) *result = normaliseCode(code);
    return ok;
}

// Decides by the code alone and ignores queryStatus's return; when no selected rule applies it
// returns true and leaves *result as the caller set it.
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
