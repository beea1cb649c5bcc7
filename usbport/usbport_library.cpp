// libusbport.so: the exported SDKUsb_* functions over the process-wide handle
// table. The backend is chosen once, when the library is loaded.
#include <fcntl.h>

#include <exception>

#include "usbport.h"
#include "usbport/handle_table.h"

namespace {

using zel::usbport::HandleTable;

HandleTable& table() {
    static HandleTable instance(zel::usbport::makeBackend(zel::platform::usbBackendFromEnvironment()));
    return instance;
}

// Built while the library loads, so the environment of that moment decides
// the backend, and torn down (every entry closed) when it is unloaded.
[[maybe_unused]] const bool builtAtLoad = (table(), true);

// Runs `call`; `failed` when it throws (no exception leaves the library).
template <typename Result, typename Call>
Result guarded(Result failed, Call call) noexcept {
    try {
        return call();
    } catch (...) {
        return failed;
    }
}

// A pipe handle is usable for a pipe request when it is an open descriptor.
int pipeRequest(int pipe) { return pipe >= 0 && fcntl(pipe, F_GETFD) != -1 ? 1 : 0; }

} // namespace

extern "C" {

USBPORT_API int USBPORT_CALL SDKUsb_Open(unsigned short index) {
    return guarded(-1, [&] { return table().open(index); });
}

USBPORT_API int USBPORT_CALL SDKUsb_OpenEx(unsigned short index, unsigned short, unsigned short) {
    return guarded(-1, [&] { return table().open(index); });
}

USBPORT_API void USBPORT_CALL SDKUsb_Close(int device) {
    guarded(0, [&] {
        table().close(device);
        return 0;
    });
}

USBPORT_API int USBPORT_CALL SDKUsb_GetPipeHandle(int device, unsigned char interface_number, unsigned char pipe,
                                                  int) {
    return guarded(-1, [&] { return table().pipeHandle(device, interface_number, pipe); });
}

USBPORT_API void USBPORT_CALL SDKUsb_ClosePipe(int pipe) {
    guarded(0, [&] {
        table().closePipe(pipe);
        return 0;
    });
}

USBPORT_API int USBPORT_CALL SDKUsb_AbortPipe(int pipe) { return pipeRequest(pipe); }

USBPORT_API int USBPORT_CALL SDKUsb_ResetPipe(int pipe) { return pipeRequest(pipe); }

USBPORT_API int USBPORT_CALL SDKUsb_CheckDevice(int device) {
    return guarded(0, [&] { return table().checkDevice(device); });
}

USBPORT_API int USBPORT_CALL SDKUsb_ResetDevice(int device) {
    return guarded(0, [&] { return table().resetDevice(device); });
}

USBPORT_API int USBPORT_CALL SDKUsb_GetDeviceIDString(int device, char* buffer, int* size) {
    return guarded(0, [&] { return table().deviceIdString(device, buffer, size); });
}

USBPORT_API int USBPORT_CALL SDKUsb_GetDeviceHandle(int device) {
    return guarded(-1, [&] { return table().deviceHandle(device); });
}

USBPORT_API int USBPORT_CALL SDKUsb_CheckDeviceName(unsigned short index) {
    return guarded(-1, [&] { return table().checkDeviceName(index); });
}

USBPORT_API int USBPORT_CALL SDKUsb_GetDeviceName(int device, char* buffer) {
    return guarded(0, [&] { return table().deviceName(device, buffer); });
}

} // extern "C"
