// Maintenance exports.
#include "zelusb/api/export_frame.h"
#include "zelusb/operations/maintenance.h"
#include "zelusb/operations/pass_through.h"
#include "zelusb/operations/self_diagnosis.h"

using namespace zel;

namespace {

// Only reinterprets caller buffers as bytes for the operations; a null pointer stays null.
const std::uint8_t* bytesOf(const void* p) { return static_cast<const std::uint8_t*>(p); }

} // namespace

extern "C" {

ZELUSB_API int zelusb_resetErrHistory(unsigned short* result) {
    // int{} converts the operation's result without allowing narrowing; each export here returns
    // that value, or 0 with 1501 for a thread without a session.
    return forward(result, 0, [&](PrinterSession& s) { return int{resetErrorLog(s, result)}; });
}

ZELUSB_API int zelusb_setDiagnostic(unsigned char test, unsigned char first, unsigned char second,
                                    unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{setDiagnostic(s, test, first, second, result)}; });
}

ZELUSB_API int zelusb_getDiagnostic(unsigned char* buffer, unsigned int* length, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{getDiagnostic(s, buffer, length, result)}; });
}

ZELUSB_API int zelusb_setParameter(unsigned char parameter, int value, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) {
        // The signed value is reinterpreted as 32 unsigned bits, so -1 reaches setParameter as
        // 0xFFFFFFFF.
        return int{setParameter(s, parameter, static_cast<std::uint32_t>(value), result)};
    });
}

ZELUSB_API int zelusb_getParameter(unsigned char parameter, unsigned char value[4], unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{getParameter(s, parameter, value, result)}; });
}

ZELUSB_API int zelusb_getEEPROM(unsigned char address, unsigned char* value, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) { return int{getEeprom(s, address, value, result)}; });
}

ZELUSB_API int zelusb_SendCommand(const void* packet, int length, unsigned char* answer,
                                  unsigned int* answer_length, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) {
        // The packet length goes through signed and unchecked at this layer; answer and
        // answer_length are handed on for the reply.
        return int{sendCommand(s, bytesOf(packet), length, answer, answer_length, result)};
    });
}

ZELUSB_API int zelusb_SendRawData(const void* data, int* length, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) {
        // A null length is treated as 0 bytes instead of being read, and unlike zelusb_write
        // nothing is written back through length here.
        return int{sendRawData(s, bytesOf(data), length ? *length : 0, result)};
    });
}

ZELUSB_API int zelusb_command_diagnostic(unsigned char test, unsigned char first, unsigned char second,
                                         unsigned char* answer, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) {
        return int{commandDiagnostic(s, test, first, second, answer, result)};
    });
}

ZELUSB_API int zelusb_universal_command(const void* data, unsigned char length, unsigned char* answer,
                                        unsigned char* answer_length, unsigned short* result) {
    // This is the only export in this file run inside the library lock: the lock is held while the
    // session is found and the command runs. Because the lock is recursive, taking it again on the
    // same thread does not deadlock.
    return forwardLocked(result, 0, [&](PrinterSession& s) {
        return int{universalCommand(s, bytesOf(data), length, answer, answer_length, result)};
    });
}

ZELUSB_API int zelusb_setEepromBackupParameter(const void* data, int length, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) {
        // The length goes through signed and unchecked at this layer.
        return int{setEepromBackup(s, bytesOf(data), length, result)};
    });
}

} // extern "C"
