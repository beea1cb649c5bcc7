// Test-command exports: one command and one answer each, without the printer's lock.
#include "zelusb/api/export_frame.h"
#include "zelusb/operations/test_commands.h"

using namespace zel;

namespace {

// A test export whose answer is read directly: the packet comes from make.
template <class Make>
int directTest(unsigned short* result, Make&& make) {
    // make runs inside the session lambda, so no packet is built for a thread without a session.
    // testCommand sends the packet and reads the answer directly, and int{} converts its result.
    return forward(result, 0, [&](PrinterSession& s) { return int{testCommand(s, make(), result)}; });
}

} // namespace

extern "C" {

ZELUSB_API int zelusb_CommandTest1(unsigned short* result) {
    // Exports without arguments build fixed packets; the others pass their arguments straight to
    // the packet builder.
    return directTest(result, [&] { return packets::flashLed(); });
}

ZELUSB_API int zelusb_CommandTest2(unsigned char print_id, unsigned short* result) {
    // print_id is passed through unchanged as the job to cancel.
    return directTest(result, [&] { return packets::cancelPrintJob(print_id); });
}

ZELUSB_API int zelusb_CommandTest3(unsigned char target, unsigned char argument, unsigned short* result) {
    // target and argument go to the reset packet as given.
    return directTest(result, [&] { return packets::reset(target, argument); });
}

ZELUSB_API int zelusb_CommandTest4(unsigned short curve, unsigned short argument, unsigned short* result) {
    return directTest(result, [&] {
        // Both values are cut to their low byte, so curve 0x0102 is sent as 0x02.
        return packets::readToneCurve(static_cast<std::uint8_t>(curve), static_cast<std::uint8_t>(argument));
    });
}

ZELUSB_API int zelusb_CommandTest5(unsigned char value, unsigned short* result) {
    return directTest(result, [&] { return packets::operationButton(value); });
}

ZELUSB_API int zelusb_CommandTest6(unsigned short* result) {
    // The status packet takes no argument.
    return directTest(result, [&] { return packets::getStatus(); });
}

ZELUSB_API int zelusb_CommandTest7(unsigned short* result) {
    return directTest(result, [&] { return packets::getMediaInformation(); });
}

ZELUSB_API int zelusb_CommandTest9(unsigned char test, unsigned char first, unsigned char second,
                                   unsigned short* result) {
    // The three diagnosis bytes go through as given, just as in zelusb_setDiagnostic but without
    // its operation layer.
    return directTest(result, [&] { return packets::selfDiagnosisExecution(test, first, second); });
}

ZELUSB_API int zelusb_CommandTest10(unsigned short* result) {
    return directTest(result, [&] { return packets::batchSelfDiagnosisResult(); });
}

ZELUSB_API int zelusb_CommandTest11(unsigned char component, unsigned short* result) {
    // component selects which firmware is asked about and is passed unchanged.
    return directTest(result, [&] { return packets::getFirmwareInformation(component); });
}

ZELUSB_API int zelusb_CommandTest14(unsigned char kind, unsigned short start, unsigned short count,
                                    unsigned short* result) {
    // start and count keep their full 16 bits.
    return directTest(result, [&] { return packets::usbFirmwareDownload(kind, start, count); });
}

ZELUSB_API int zelusb_CommandTest16(unsigned short value1, unsigned short value2, unsigned short value3,
                                    unsigned short value4, unsigned char value5, unsigned short* result) {
    return directTest(
        result, [&] { return packets::printShort(static_cast<std::uint8_t>(value1), value2, value3, value4, value5); });
}

ZELUSB_API int zelusb_CommandTest17(unsigned char target, unsigned char sub_target, int /*unused*/, int size,
                                    unsigned short* result) {
    // The unused int is dropped and 0 takes its place. size is reinterpreted as unsigned, so -1
    // becomes 0xFFFFFFFF.
    return directTest(result, [&] { return packets::update(target, sub_target, 0, static_cast<std::uint32_t>(size)); });
}

ZELUSB_API int zelusb_CommandTest18(unsigned short* result) {
    return directTest(result, [&] { return packets::getSerialNumber(); });
}

ZELUSB_API int zelusb_CommandTest19(const void* text, unsigned char count, unsigned short* result) {
    // The text pointer and count are handed to the packet builder unchecked; a null text with a
    // nonzero count is not caught here.
    return directTest(result, [&] { return packets::setSerialNumber(static_cast<const std::uint8_t*>(text), count); });
}

ZELUSB_API int zelusb_CommandTest20(unsigned char parameter, unsigned short* result) {
    return directTest(result, [&] { return packets::getParameter(parameter); });
}

ZELUSB_API int zelusb_CommandTest21(unsigned char parameter, int value, unsigned short* result) {
    // As in zelusb_setParameter, the signed value is reinterpreted as 32 unsigned bits.
    return directTest(result, [&] { return packets::setParameter(parameter, static_cast<std::uint32_t>(value)); });
}

ZELUSB_API int zelusb_CommandTest22(unsigned short* result) {
    // The error log is always requested with argument 0.
    return directTest(result, [&] { return packets::getErrorLog(0); });
}

ZELUSB_API int zelusb_CommandTest23(unsigned short* result) {
    return directTest(result, [&] { return packets::resetErrorLog(); });
}

ZELUSB_API int zelusb_undefine_command(unsigned short* result) {
    // No packet is built here; undefinedCommand sends its own, and only the session lookup is
    // shared.
    return forward(result, 0, [&](PrinterSession& s) { return int{undefinedCommand(s, result)}; });
}

ZELUSB_API int zelusb_CommandTest31(unsigned char value1, unsigned short value2, unsigned short value3,
                                    unsigned char value4, unsigned char value5, unsigned char text_length,
                                    const void* text, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) {
        // This goes through testCommandAck rather than testCommand. The packet is built inside the
        // lambda, so a thread without a session builds nothing.
        return int{testCommandAck(s,
                                  packets::setLaminateString(value1, value2, value3, value4, value5, text_length,
                                                             static_cast<const std::uint8_t*>(text)),
                                  result)};
    });
}

ZELUSB_API int zelusb_CommandTest33(unsigned char print_id, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) {
        // Uses testCommandPayload for the answer, unlike the direct tests above; print_id selects
        // the job.
        return int{testCommandPayload(s, packets::getPrintIdStatus(print_id), result)};
    });
}

} // extern "C"
