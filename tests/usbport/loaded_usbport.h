// libusbport.so loaded by path, as zelusb loads it, with its thirteen
// functions resolved by name. The environment that chooses the backend must
// be set before load().
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "usbport.h"

namespace zel::test {

// Each pointer's type is taken from the header's own declaration with decltype, so it follows any
// signature change in usbport.h.
struct LoadedUsbport {
    // The handle stays null until dlopen succeeds. The destructor closes it only when it is set.
    void* module = nullptr;
    decltype(&SDKUsb_Open) open = nullptr;
    decltype(&SDKUsb_OpenEx) openEx = nullptr;
    decltype(&SDKUsb_Close) close = nullptr;
    decltype(&SDKUsb_GetPipeHandle) getPipeHandle = nullptr;
    decltype(&SDKUsb_ClosePipe) closePipe = nullptr;
    decltype(&SDKUsb_AbortPipe) abortPipe = nullptr;
    decltype(&SDKUsb_ResetPipe) resetPipe = nullptr;
    decltype(&SDKUsb_CheckDevice) checkDevice = nullptr;
    decltype(&SDKUsb_ResetDevice) resetDevice = nullptr;
    decltype(&SDKUsb_GetDeviceIDString) getDeviceIdString = nullptr;
    decltype(&SDKUsb_GetDeviceHandle) getDeviceHandle = nullptr;
    decltype(&SDKUsb_CheckDeviceName) checkDeviceName = nullptr;
    decltype(&SDKUsb_GetDeviceName) getDeviceName = nullptr;

    // With RTLD_NOW, unresolved references inside the library fail here rather than at the first
    // call. On failure, dlerror's text becomes the exception message. A missing symbol throws from
    // resolve with earlier pointers already set; the module stays open until destruction.
    void load() {
        module = dlopen(ZELUSB_TEST_LIB_DIR "/libusbport.so", RTLD_NOW | RTLD_LOCAL);
        if (!module) throw std::runtime_error(dlerror());
        resolve("SDKUsb_Open", open);
        resolve("SDKUsb_OpenEx", openEx);
        resolve("SDKUsb_Close", close);
        resolve("SDKUsb_GetPipeHandle", getPipeHandle);
        resolve("SDKUsb_ClosePipe", closePipe);
        resolve("SDKUsb_AbortPipe", abortPipe);
        resolve("SDKUsb_ResetPipe", resetPipe);
        resolve("SDKUsb_CheckDevice", checkDevice);
        resolve("SDKUsb_ResetDevice", resetDevice);
        resolve("SDKUsb_GetDeviceIDString", getDeviceIdString);
        resolve("SDKUsb_GetDeviceHandle", getDeviceHandle);
        resolve("SDKUsb_CheckDeviceName", checkDeviceName);
        resolve("SDKUsb_GetDeviceName", getDeviceName);
    }
    ~LoadedUsbport() {
        if (module) dlclose(module);
    }

    // Fills a zeroed buffer of USBPORT_DEVICE_PATH_SIZE bytes. It returns the text only when
    // getDeviceName reports success, so a closed or unknown handle reads as "".
    std::string deviceName(int device) {
        char buffer[USBPORT_DEVICE_PATH_SIZE] = {};
        return getDeviceName(device, buffer) ? buffer : "";
    }

private:
    template <typename F>
    void resolve(const char* name, F& f) {
        // dlsym gives a void*, which is cast to the pointer's type. A null result throws with the
        // symbol's name.
        f = reinterpret_cast<F>(dlsym(module, name));
        if (!f) throw std::runtime_error(std::string("missing ") + name);
    }
};

} // namespace zel::test
