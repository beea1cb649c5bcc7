// Page exports.
#include "zelusb/api/export_frame.h"

using namespace zel;

extern "C" {

ZELUSB_API int zelusb_imageformat(unsigned short format, unsigned short bytes_per_pixel,
                                  unsigned short bits_per_component, unsigned short width, unsigned short height,
                                  const unsigned char* data, unsigned short* result) {
    (void)format, (void)bytes_per_pixel, (void)bits_per_component, (void)width, (void)height, (void)data;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_copies(unsigned short copies, unsigned short* result) {
    (void)copies;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_startpage(unsigned short print_option, unsigned short* job_id, unsigned short* result) {
    (void)print_option, (void)job_id;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_endpage(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_write(const unsigned char* data, unsigned int* length, unsigned short* result) {
    (void)data, (void)length;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

} // extern "C"
