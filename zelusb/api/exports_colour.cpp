// Colour and sharpening exports.
#include "zelusb/api/export_frame.h"

using namespace zel;

extern "C" {

ZELUSB_API void zelusb_setmtf(const int filter[9]) {
    (void)filter;
    forwardQuiet([&](PrinterSession&) {});
}

ZELUSB_API void zelusb_makeGamma(unsigned short gamma_x100, unsigned char table1[256], unsigned char table2[256],
                                 unsigned char table3[256]) {
    (void)gamma_x100, (void)table1, (void)table2, (void)table3;
    forwardQuiet([&](PrinterSession&) {});
}

ZELUSB_API int zelusb_setIcctable(const char* first_profile, const char* second_profile, unsigned short option,
                                  const unsigned char table1[256], const unsigned char table2[256],
                                  const unsigned char table3[256], const unsigned char table4[256],
                                  const unsigned char table5[256], const unsigned char table6[256],
                                  unsigned short* result) {
    (void)first_profile, (void)second_profile, (void)option;
    (void)table1, (void)table2, (void)table3, (void)table4, (void)table5, (void)table6;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_getGamma(const char* file, unsigned char table1[256], unsigned char table2[256],
                               unsigned char table3[256], unsigned short* result) {
    (void)file, (void)table1, (void)table2, (void)table3;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_getMtf(const char* file, int filter[9], unsigned short* result) {
    (void)file, (void)filter;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_color_adjustment(const char* settings_file, const char* first_profile,
                                       const char* second_profile, unsigned short width, unsigned short height,
                                       unsigned char* image, int option, unsigned short* result) {
    (void)settings_file, (void)first_profile, (void)second_profile, (void)width, (void)height, (void)image,
        (void)option;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_color_adjustmentEx(const char* settings_file, const char* first_profile,
                                         const char* second_profile, unsigned short width, unsigned short height,
                                         unsigned char* image, int option, unsigned short* result) {
    (void)settings_file, (void)first_profile, (void)second_profile, (void)width, (void)height, (void)image,
        (void)option;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

} // extern "C"
