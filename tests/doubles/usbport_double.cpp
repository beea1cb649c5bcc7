// A stand-in for libusbport.so.
//  usbport-empty:   no device at all.
//  usbport-listed:  one printer that is already open at enumeration position
//                   0 (handle 0), so an enumeration lists it without any
//                   printer exchange.
//  usbport-missing: lacks SDKUsb_ResetDevice, the last entry point zelusb
//                   resolves.
#include <cstring>

#include "call_counter.h"
#include "usbport.h"

namespace {
zeltest::Counter counters[] = {{"SDKUsb_Open"}, {"SDKUsb_CheckDeviceName"}, {"SDKUsb_Close"},
                               {"SDKUsb_CheckDevice"}, {"SDKUsb_ClosePipe"}};

#ifdef DOUBLE_USBPORT_LISTED
constexpr bool kListed = true;
#else
constexpr bool kListed = false;
#endif
constexpr const char* kPath = "\\\\?\\usb#vid_1209&pid_0002#DOUBLE01#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
} // namespace

DOUBLE_EXPORT int zeltest_calls(const char* name) { return zeltest::callsOf(counters, name); }

extern "C" {

int SDKUsb_Open(unsigned short) {
    ++counters[0].calls;
    return -1;
}
int SDKUsb_OpenEx(unsigned short, unsigned short, unsigned short) { return -1; }
void SDKUsb_Close(int) { ++counters[2].calls; }
int SDKUsb_GetPipeHandle(int, unsigned char, unsigned char, int) { return -1; }
void SDKUsb_ClosePipe(int) { ++counters[4].calls; }
int SDKUsb_AbortPipe(int) { return 0; }
int SDKUsb_ResetPipe(int) { return 0; }
int SDKUsb_CheckDevice(int device) {
    ++counters[3].calls;
    return kListed && device == 0 ? 1 : 0;
}
#ifndef DOUBLE_USBPORT_MISSING
int SDKUsb_ResetDevice(int) { return 0; }
#endif
int SDKUsb_GetDeviceIDString(int, char*, int*) { return 0; }
int SDKUsb_GetDeviceHandle(int) { return -1; }
int SDKUsb_CheckDeviceName(unsigned short index) {
    ++counters[1].calls;
    return kListed && index == 0 ? 0 : -1;
}
int SDKUsb_GetDeviceName(int device, char* buffer) {
    if (!kListed || device != 0) return 0;
    std::strcpy(buffer, kPath);
    return 1;
}

} // extern "C"
