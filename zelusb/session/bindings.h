// The entry points of the three libraries that zelusb loads at run time by
// file name. Each record is loaded all-or-nothing: every name is resolved in
// the order listed, and a missing library or name leaves the record unloaded.
//
// Each library is looked for under its versioned name first (the interface
// this library was built against, as the run-time package installs it), then
// under its plain name (the development link, or a library put beside us by
// hand).
#pragma once

#include <array>

#include "colorxform.h"
#include "imagefx.h"
#include "usbport.h"
#include "platform/shared_library.h"

namespace zel {

// Until it is loaded, and after it was unloaded, every entry point is a
// stand-in that answers as usbport does for an absent device or pipe, so a
// session whose open failed half-way can be used without a crash.
struct UsbBinding {
    static constexpr std::array<const char*, 2> kFileNames = {"libusbport.so.1", "libusbport.so"};

    decltype(&SDKUsb_Open) open = [](unsigned short) { return -1; };
    decltype(&SDKUsb_OpenEx) openEx = [](unsigned short, unsigned short, unsigned short) { return -1; };
    decltype(&SDKUsb_Close) close = [](int) {};
    decltype(&SDKUsb_GetDeviceHandle) getDeviceHandle = [](int) { return -1; };
    decltype(&SDKUsb_GetDeviceName) getDeviceName = [](int, char*) { return 0; };
    decltype(&SDKUsb_GetDeviceIDString) getDeviceIdString = [](int, char*, int*) { return 0; };
    decltype(&SDKUsb_GetPipeHandle) getPipeHandle = [](int, unsigned char, unsigned char, int) {
        return -1;
    };
    decltype(&SDKUsb_ClosePipe) closePipe = [](int) {};
    decltype(&SDKUsb_AbortPipe) abortPipe = [](int) { return 0; };
    decltype(&SDKUsb_ResetPipe) resetPipe = [](int) { return 0; };
    decltype(&SDKUsb_CheckDeviceName) checkDeviceName = [](unsigned short) { return -1; };
    decltype(&SDKUsb_CheckDevice) checkDevice = [](int) { return 0; };
    decltype(&SDKUsb_ResetDevice) resetDevice = [](int) { return 0; };

    platform::SharedLibrary module;
    bool loaded = false;

    bool resolveAll();
};

struct ColourMatchBinding {
    static constexpr std::array<const char*, 2> kFileNames = {"libcolorxform.so.1", "libcolorxform.so"};

    decltype(&SDKCMCreatLUT) creatLut = nullptr;
    decltype(&SDKCMMatchPixelMap) matchPixelMap = nullptr;
    decltype(&SDKCMMatchPlaneMap) matchPlaneMap = nullptr;
    decltype(&SDKCMConvertColorWorldToIPB) convertColorWorldToIpb = nullptr;
    decltype(&SDKCMOpenProfile) openProfile = nullptr;
    decltype(&SDKCMCloseProfile) closeProfile = nullptr;
    decltype(&SDKCMCreateColorWorld) createColorWorld = nullptr;
    decltype(&SDKCMDisposeColorWorld) disposeColorWorld = nullptr;
    decltype(&SDKCMGetNumsOfInPixComp) getNumsOfInPixComp = nullptr;
    decltype(&SDKCMGetNumsOfOutPixComp) getNumsOfOutPixComp = nullptr;
    decltype(&SDKCMGetPartialProfileElement) getPartialProfileElement = nullptr;
    decltype(&SDKCMGetProfileHeader) getProfileHeader = nullptr;

    platform::SharedLibrary module;
    bool loaded = false;

    bool resolveAll();
};

struct ImageFxBinding {
    static constexpr std::array<const char*, 2> kFileNames = {"libimagefx.so.1", "libimagefx.so"};

    decltype(&ImageProcessing) imageProcessing = nullptr;
    decltype(&ImageAvrCalc) imageAvrCalc = nullptr;

    platform::SharedLibrary module;
    bool loaded = false;

    bool resolveAll();
};

// The three run-time libraries a session is bound to.
struct LibraryBindings {
    UsbBinding usb;
    ColourMatchBinding colour;
    ImageFxBinding imageFx;
};

// Loads a record: a record already loaded succeeds at once; otherwise the
// library is loaded by file name and every entry point resolved, or the
// library is unloaded again and the record cleared.
// Libraries are looked for beside libzelusb.so first.
const void* libraryAnchor();

template <class Binding>
bool loadBinding(Binding& binding) {
    if (binding.loaded) return true;
    if (binding.module.openBeside(libraryAnchor(), Binding::kFileNames) && binding.resolveAll()) {
        binding.loaded = true;
        return true;
    }
    binding = Binding{};
    return false;
}

// Unloads a loaded record: clears it and unloads the library.
template <class Binding>
void unloadBinding(Binding& binding) {
    if (binding.loaded) binding = Binding{};
}

} // namespace zel
