// Test-command exports: one command and one answer each, without the printer's lock.
#include "zelusb/api/export_frame.h"

using namespace zel;

extern "C" {

ZELUSB_API int zelusb_CommandTest1(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest2(unsigned char print_id, unsigned short* result) {
    (void)print_id;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest3(unsigned char target, unsigned char argument, unsigned short* result) {
    (void)target, (void)argument;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest4(unsigned short curve, unsigned short argument, unsigned short* result) {
    (void)curve, (void)argument;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest5(unsigned char value, unsigned short* result) {
    (void)value;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest6(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest7(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest9(unsigned char test, unsigned char first, unsigned char second, unsigned short* result) {
    (void)test, (void)first, (void)second;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest10(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest11(unsigned char component, unsigned short* result) {
    (void)component;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest14(unsigned char kind, unsigned short start, unsigned short count, unsigned short* result) {
    (void)kind, (void)start, (void)count;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest16(unsigned short value1, unsigned short value2, unsigned short value3, unsigned short value4, unsigned char value5, unsigned short* result) {
    (void)value1, (void)value2, (void)value3, (void)value4, (void)value5;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest17(unsigned char target, unsigned char sub_target, int unused, int size, unsigned short* result) {
    (void)target, (void)sub_target, (void)unused, (void)size;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest18(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest19(const void* text, unsigned char count, unsigned short* result) {
    (void)text, (void)count;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest20(unsigned char parameter, unsigned short* result) {
    (void)parameter;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest21(unsigned char parameter, int value, unsigned short* result) {
    (void)parameter, (void)value;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest22(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest23(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_undefine_command(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest31(unsigned char value1, unsigned short value2, unsigned short value3, unsigned char value4, unsigned char value5, unsigned char text_length, const void* text, unsigned short* result) {
    (void)value1, (void)value2, (void)value3, (void)value4, (void)value5, (void)text_length, (void)text;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

ZELUSB_API int zelusb_CommandTest33(unsigned char print_id, unsigned short* result) {
    (void)print_id;
    return forward(result, 0, [&](PrinterSession&) { return unavailable(result); });
}

} // extern "C"
