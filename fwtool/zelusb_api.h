// The functions of libzelusb.so the tool binds by name. All 17 must be
// there; the tool calls eight of them.
#pragma once

#include <string>
#include <vector>

#include "platform/shared_library.h"

namespace fwtool {

struct ZelusbApi {
    int (*open)(unsigned short* result);
    void (*close)();
    short (*listupPrinter)(unsigned char list[128]);
    unsigned char (*selectPrinter)(unsigned char index, unsigned short* result);
    int (*status)(unsigned short* result);
    int (*setPrinterInfo)(unsigned short tag, const void* data, unsigned int* length, unsigned short* result);
    int (*getPrinterInfo)(unsigned short tag, void* buffer, unsigned int* length);
    short (*listupPrinterSN)(unsigned char serials[1024]);
    const unsigned char* (*selectPrinterSN)(const unsigned char serial[8], unsigned short* result);
    int (*blinkLED)(unsigned short* result);
    int (*resetPrinter)(unsigned short* result);
    int (*updateFirmware)(unsigned char kind, const char* file, unsigned short* result);
    int (*setParameter)(unsigned char parameter, int value, unsigned short* result);
    int (*getParameter)(unsigned char parameter, unsigned char value[4], unsigned short* result);
    int (*getDiagnostic)(unsigned char* buffer, unsigned int* length, unsigned short* result);
    int (*setDiagnostic)(unsigned char test, unsigned char first, unsigned char second, unsigned short* result);
    int (*resetErrHistory)(unsigned short* result);
};

// Loads the first of paths that loads and exports every function into api.
// A library that lacks one is unloaded again. False when none did.
bool bindZelusb(const std::vector<std::string>& paths, zel::platform::SharedLibrary& library, ZelusbApi& api);

} // namespace fwtool
