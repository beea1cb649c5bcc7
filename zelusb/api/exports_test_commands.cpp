// Test-command exports: one command and one answer each, without the printer's lock.
#include "zelusb/api/export_frame.h"
#include "zelusb/operations/test_commands.h"

using namespace zel;

extern "C" {

ZELUSB_API int zelusb_CommandTest1(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::flashLed(), result)}; });
}

ZELUSB_API int zelusb_CommandTest2(unsigned char print_id, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::cancelPrintJob(print_id), result)}; });
}

ZELUSB_API int zelusb_CommandTest3(unsigned char target, unsigned char argument, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::reset(target, argument), result)}; });
}

ZELUSB_API int zelusb_CommandTest4(unsigned short curve, unsigned short argument, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::readToneCurve(static_cast<std::uint8_t>(curve), static_cast<std::uint8_t>(argument)), result)}; });
}

ZELUSB_API int zelusb_CommandTest5(unsigned char value, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::operationButton(value), result)}; });
}

ZELUSB_API int zelusb_CommandTest6(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::getStatus(), result)}; });
}

ZELUSB_API int zelusb_CommandTest7(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::getMediaInformation(), result)}; });
}

ZELUSB_API int zelusb_CommandTest9(unsigned char test, unsigned char first, unsigned char second, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::selfDiagnosisExecution(test, first, second), result)}; });
}

ZELUSB_API int zelusb_CommandTest10(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::batchSelfDiagnosisResult(), result)}; });
}

ZELUSB_API int zelusb_CommandTest11(unsigned char component, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::getFirmwareInformation(component), result)}; });
}

ZELUSB_API int zelusb_CommandTest14(unsigned char kind, unsigned short start, unsigned short count, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::usbFirmwareDownload(kind, start, count), result)}; });
}

ZELUSB_API int zelusb_CommandTest16(unsigned short value1, unsigned short value2, unsigned short value3, unsigned short value4, unsigned char value5, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::printShort(static_cast<std::uint8_t>(value1), value2, value3, value4, value5), result)}; });
}

ZELUSB_API int zelusb_CommandTest17(unsigned char target, unsigned char sub_target, int /*unused*/, int size, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::update(target, sub_target, 0, static_cast<std::uint32_t>(size)), result)}; });
}

ZELUSB_API int zelusb_CommandTest18(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::getSerialNumber(), result)}; });
}

ZELUSB_API int zelusb_CommandTest19(const void* text, unsigned char count, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::setSerialNumber(static_cast<const std::uint8_t*>(text), count), result)}; });
}

ZELUSB_API int zelusb_CommandTest20(unsigned char parameter, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::getParameter(parameter), result)}; });
}

ZELUSB_API int zelusb_CommandTest21(unsigned char parameter, int value, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::setParameter(parameter, static_cast<std::uint32_t>(value)), result)}; });
}

ZELUSB_API int zelusb_CommandTest22(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::getErrorLog(0), result)}; });
}

ZELUSB_API int zelusb_CommandTest23(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, packets::resetErrorLog(), result)}; });
}

ZELUSB_API int zelusb_undefine_command(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{undefinedCommand(s, result)}; });
}

ZELUSB_API int zelusb_CommandTest31(unsigned char value1, unsigned short value2, unsigned short value3, unsigned char value4, unsigned char value5, unsigned char text_length, const void* text, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommandAck(s, packets::setLaminateString(value1, value2, value3, value4, value5, text_length, static_cast<const std::uint8_t*>(text)), result)}; });
}

ZELUSB_API int zelusb_CommandTest33(unsigned char print_id, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommandPayload(s, packets::getPrintIdStatus(print_id), result)}; });
}

} // extern "C"
