// Printer-information exports.
#include "zelusb/api/export_frame.h"
#include "zelusb/operations/printer_information.h"
#include "zelusb/protocol/model_table.h"
#include "zelusb/session/printer_session.h"

using namespace zel;

extern "C" {

ZELUSB_API int zelusb_getPrinterInfo(unsigned short tag, void* buffer, unsigned int* length) {
    // No result code: a thread without a session just gets 0.
    return forward(nullptr, 0,
                   [&](PrinterSession& session) { return getPrinterInfo(session, tag, buffer, length) ? 1 : 0; });
}

ZELUSB_API int zelusb_setPrinterInfo(unsigned short tag, const void* data, unsigned int* length,
                                     unsigned short* result) {
    // The bool from setPrinterInfo becomes 1 or 0, and the operation writes its own code through
    // result.
    return forward(result, 0,
                   [&](PrinterSession& session) { return setPrinterInfo(session, tag, data, length, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_GetModelName(unsigned short* result) {
    // OK is set before forwarding, so a thread with a session keeps ZELUSB_OK even when 0 is
    // returned; only a thread without a session sees 1501.
    setResult(result, ZELUSB_OK);
    return forward(result, 0, [&](PrinterSession& session) {
        const LinkRef link = session.selection.link.get();
        // Returns 3 when a link is selected and its model code equals kRecognisedModelCode;
        // otherwise it returns 0, including when no link is selected.
        return link && link->modelCode() == kRecognisedModelCode ? 3 : 0;
    });
}

} // extern "C"
