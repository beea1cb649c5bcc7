// Page exports.
#include "zelusb/api/export_frame.h"
#include "zelusb/operations/page_lifecycle.h"
#include "zelusb/session/printer_session.h"

using namespace zel;

extern "C" {

ZELUSB_API int zelusb_imageformat(unsigned short format, unsigned short bytes_per_pixel,
                                  unsigned short bits_per_component, unsigned short width, unsigned short height,
                                  const unsigned char*, unsigned short* result) {
    // The trailing image pointer is unnamed and never passed on; only the format numbers are
    // checked.
    return forward(result, 0, [&](PrinterSession& s) {
        return checkImageFormat(s, format, bytes_per_pixel, bits_per_component, width, height, result);
    });
}

ZELUSB_API int zelusb_copies(unsigned short copies, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) {
        // Only stores the count in the session's page setup. Nothing is checked or sent here, so
        // any value, including 0, succeeds.
        s.pageSetup.print.copies = copies;
        setResult(result, ZELUSB_OK);
        return 1;
    });
}

ZELUSB_API int zelusb_startpage(unsigned short print_option, unsigned short* job_id, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return startPage(s, print_option, job_id, result); });
}

ZELUSB_API int zelusb_endpage(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return endPage(s, result); });
}

ZELUSB_API int zelusb_write(const unsigned char* data, unsigned int* length, unsigned short* result) {
    // The length is cleared after forward, so it is also zeroed for a thread without a session and
    // for an exception inside writePage.
    const int ok = forward(result, 0, [&](PrinterSession& s) { return writePage(s, data, length, result); });
    // A write that failed took nothing, whatever stopped it.
    if (!ok && length) *length = 0;
    return ok;
}

} // extern "C"
