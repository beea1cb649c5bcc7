// Firmware exports.
#include "zelusb/api/export_frame.h"

using namespace zel;

extern "C" {

ZELUSB_API int zelusb_updateFirmware(unsigned char kind, const char* file, unsigned short* result) {
    (void)kind, (void)file;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_startDlMode(unsigned char arg1, unsigned char arg2, int arg3, unsigned short* result) {
    (void)arg1, (void)arg2, (void)arg3;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_endDlMode(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_continue(const void* data, int* length, unsigned short* result) {
    (void)data, (void)length;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API unsigned char* zelusb_newMotFile(const char* file, int* out1, int* out2, int* out3, int* out4,
                                            unsigned short* result) {
    (void)file, (void)out1, (void)out2, (void)out3, (void)out4;
    return forward(result, static_cast<unsigned char*>(nullptr), [&](PrinterSession&) {
        unavailable(result);
        return static_cast<unsigned char*>(nullptr);
    });
}

ZELUSB_API void zelusb_disposMotFile(unsigned char* image) {
    (void)image;
    forwardQuiet([&](PrinterSession&) {});
}

} // extern "C"
