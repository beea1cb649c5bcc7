// Enumeration and selection exports.
#include "zelusb/api/export_frame.h"
#include "zelusb/api/printer_listing.h"

using namespace zel;

extern "C" {

ZELUSB_API short zelusb_listupPrinter(unsigned char list[128]) {
    // A null list returns 0 before guarded runs; any exception also gives 0, because there is no
    // result pointer to carry a code.
    if (!list) return 0;
    return guarded(nullptr, static_cast<short>(0), [&] { return listupPrinter(list); });
}

ZELUSB_API short zelusb_listupPrinterSN(unsigned char serials[1024]) {
    if (!serials) return 0;
    return guarded(nullptr, static_cast<short>(0), [&] { return listupPrinterSN(serials); });
}

ZELUSB_API unsigned char zelusb_selectPrinter(unsigned char device_index, unsigned short* result) {
    // An exception escaping selectPrinterFramed yields the no-printer index, with its code written
    // through result.
    return guarded(result, static_cast<unsigned char>(ZELUSB_NO_PRINTER_INDEX),
                   [&] { return selectPrinterFramed(device_index, result); });
}

ZELUSB_API const unsigned char* zelusb_selectPrinterSN(const unsigned char serial[8], unsigned short* result) {
    // Here a failure yields a null pointer instead of an index.
    return guarded(result, static_cast<const unsigned char*>(nullptr),
                   [&] { return selectPrinterSNFramed(serial, result); });
}

} // extern "C"
