// Status and device-control exports.
#include "zelusb/api/export_frame.h"
#include "zelusb/operations/device_control.h"
#include "zelusb/operations/print_job_control.h"
#include "zelusb/operations/status_of_printers.h"
#include "zelusb/operations/status_query.h"
#include "zelusb/operations/tone_curves.h"
#include "zelusb/session/printer_session.h"

using namespace zel;

extern "C" {

ZELUSB_API int zelusb_status(unsigned short* result) {
    // Each export below turns its operation's bool into 1 or 0 and leaves the result code to that
    // operation.
    return forward(result, 0, [&](PrinterSession& session) { return queryStatus(session, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_statusAll(const unsigned char list[128], unsigned short codes[128]) {
    // Null arrays give 0 with nothing written, since this export has no result pointer.
    if (!list || !codes) return 0;
    return guarded(nullptr, 0, [&] {
        PrinterSession* session = registry().sessionOfCallingThread();
        if (!session) {
            // The list ends at the first ZELUSB_NO_PRINTER_INDEX or after ZELUSB_LIST_SIZE
            // entries. Each listed printer gets 1501 in its slot, and slots past the end stay
            // untouched.
            for (int i = 0; i < ZELUSB_LIST_SIZE && list[i] != ZELUSB_NO_PRINTER_INDEX; ++i)
                codes[i] = ZELUSB_E_NO_SESSION;
            return 0;
        }
        // With a session, statusOfPrinters fills the codes itself, and its bool becomes the 1 or 0
        // returned.
        return statusOfPrinters(*session, list, codes) ? 1 : 0;
    });
}

ZELUSB_API int zelusb_getPrintIDStatus(unsigned short job_id, unsigned char status[8], unsigned short* result) {
    // The eight status bytes are filled by getPrintIdStatus; this layer passes the job id through
    // as given.
    return forward(result, 0,
                   [&](PrinterSession& session) { return getPrintIdStatus(session, job_id, status, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_cancelCopies(unsigned short job_id, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) { return cancelCopies(session, job_id, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_WakeUpStandby(unsigned char mode, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) { return wakeUpStandby(session, mode, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_blinkLED(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) { return blinkLed(session, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_resetPrinter(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) { return resetPrinter(session, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_setCutList(const unsigned char* list, unsigned short* result) {
    // The list pointer is handed on unchecked; whatever layout it needs is up to setCutList.
    return forward(result, 0, [&](PrinterSession& session) { return setCutList(session, list, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_setLaminatePattern(unsigned short mode, const void* pattern, unsigned short* result) {
    // The pattern is handed on untyped with mode; this layer checks neither.
    return forward(result, 0,
                   [&](PrinterSession& session) { return setLaminatePattern(session, mode, pattern, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_update_laminate(unsigned char kind, const char* file, unsigned short* result) {
    return forward(result, 0,
                   [&](PrinterSession& session) { return updateLaminate(session, kind, file, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_setPrinterToneCurve(unsigned short curve_type, unsigned short selector, const void* curve,
                                          unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) {
        // The set form takes the curve as untyped data, while the get form below fills an array of
        // unsigned short.
        return setToneCurve(session, curve_type, selector, curve, result) ? 1 : 0;
    });
}

ZELUSB_API int zelusb_getPrinterToneCurve(unsigned short curve_type, unsigned short selector,
                                          unsigned short* curve, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) {
        return getToneCurve(session, curve_type, selector, curve, result) ? 1 : 0;
    });
}

} // extern "C"
