// Maintenance exports.
#include "zelusb/api/export_frame.h"

using namespace zel;

extern "C" {

ZELUSB_API int zelusb_resetErrHistory(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_setDiagnostic(unsigned char test, unsigned char first, unsigned char second,
                                    unsigned short* result) {
    (void)test, (void)first, (void)second;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_getDiagnostic(unsigned char* buffer, unsigned int* length, unsigned short* result) {
    (void)buffer, (void)length;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_setParameter(unsigned char parameter, int value, unsigned short* result) {
    (void)parameter, (void)value;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_getParameter(unsigned char parameter, unsigned char value[4], unsigned short* result) {
    (void)parameter, (void)value;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_getEEPROM(unsigned char address, unsigned char* value, unsigned short* result) {
    (void)address, (void)value;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_SendCommand(const void* packet, int length, unsigned char* answer,
                                  unsigned int* answer_length, unsigned short* result) {
    (void)packet, (void)length, (void)answer, (void)answer_length;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_SendRawData(const void* data, int* length, unsigned short* result) {
    (void)data, (void)length;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_command_diagnostic(unsigned char test, unsigned char first, unsigned char second,
                                         unsigned char* answer, unsigned short* result) {
    (void)test, (void)first, (void)second, (void)answer;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_universal_command(const void* data, unsigned char length, unsigned char* answer,
                                        unsigned char* answer_length, unsigned short* result) {
    (void)data, (void)length, (void)answer, (void)answer_length;
    return forwardLocked(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_setEepromBackupParameter(const void* data, int length, unsigned short* result) {
    (void)data, (void)length;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

} // extern "C"
