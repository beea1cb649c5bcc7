// Printer-information exports.
#include "zelusb/api/export_frame.h"
#include "zelusb/protocol/model_table.h"
#include "zelusb/session/printer_session.h"

using namespace zel;

extern "C" {

ZELUSB_API int zelusb_getPrinterInfo(unsigned short tag, void* buffer, unsigned int* length) {
    (void)tag, (void)buffer, (void)length;
    // No result code: a thread without a session just gets 0.
    return forward(nullptr, 0, [&](PrinterSession&) { return unavailable(nullptr); });
}

ZELUSB_API int zelusb_setPrinterInfo(unsigned short tag, const void* data, unsigned int* length,
                                     unsigned short* result) {
    (void)tag, (void)data, (void)length;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_GetModelName(unsigned short* result) {
    setResult(result, ZELUSB_OK);
    return forward(result, 0, [&](PrinterSession& session) {
        const LinkRef link = session.link.get();
        return link && link->modelCode() == kRecognisedModelCode ? 3 : 0;
    });
}

} // extern "C"
