/*
 * Fills each binding record's function pointers from its opened library, one name at a time.
 * loadBinding calls resolveAll after opening the module, and when it returns false it resets the
 * whole record, so pointers resolved before a missing name never survive.
 */
#include "zelusb/session/bindings.h"

namespace zel {

namespace {

// Resolves one name into a function pointer; false when it is not exported.
template <class Fn>
bool resolve(const platform::SharedLibrary& lib, const char* name, Fn& fn) {
    void* address = lib.symbol(name);
    if (!address) return false;
    // fn is written only after a successful lookup, so a missing name leaves the previous value in
    // place.
    fn = reinterpret_cast<Fn>(address);
    return true;
}

} // namespace

// Its own address lies inside this library's code; loadBinding passes it to openBeside as the
// point from which the library's location is found.
const void* libraryAnchor() { return reinterpret_cast<const void*>(&libraryAnchor); }

bool UsbBinding::resolveAll() {
    return resolve(module, "SDKUsb_Open", open) && resolve(module, "SDKUsb_OpenEx", openEx) &&
           resolve(module, "SDKUsb_Close", close) &&
           resolve(module, "SDKUsb_GetDeviceHandle", getDeviceHandle) &&
           resolve(module, "SDKUsb_GetDeviceName", getDeviceName) &&
           resolve(module, "SDKUsb_GetDeviceIDString", getDeviceIdString) &&
           resolve(module, "SDKUsb_GetPipeHandle", getPipeHandle) &&
           resolve(module, "SDKUsb_ClosePipe", closePipe) &&
           resolve(module, "SDKUsb_AbortPipe", abortPipe) &&
           resolve(module, "SDKUsb_ResetPipe", resetPipe) &&
           resolve(module, "SDKUsb_CheckDeviceName", checkDeviceName) &&
           resolve(module, "SDKUsb_CheckDevice", checkDevice) &&
           resolve(module, "SDKUsb_ResetDevice", resetDevice);
}

bool ColourMatchBinding::resolveAll() {
    return resolve(module, "SDKCMCreatLUT", creatLut) &&
           resolve(module, "SDKCMMatchPixelMap", matchPixelMap) &&
           resolve(module, "SDKCMMatchPlaneMap", matchPlaneMap) &&
           resolve(module, "SDKCMConvertColorWorldToIPB", convertColorWorldToIpb) &&
           resolve(module, "SDKCMOpenProfile", openProfile) &&
           resolve(module, "SDKCMCloseProfile", closeProfile) &&
           resolve(module, "SDKCMCreateColorWorld", createColorWorld) &&
           resolve(module, "SDKCMDisposeColorWorld", disposeColorWorld) &&
           resolve(module, "SDKCMGetNumsOfInPixComp", getNumsOfInPixComp) &&
           resolve(module, "SDKCMGetNumsOfOutPixComp", getNumsOfOutPixComp) &&
           resolve(module, "SDKCMGetPartialProfileElement", getPartialProfileElement) &&
           resolve(module, "SDKCMGetProfileHeader", getProfileHeader);
}

// The record loads only when both image functions are present.
bool ImageFxBinding::resolveAll() {
    return resolve(module, "ImageProcessing", imageProcessing) &&
           resolve(module, "ImageAvrCalc", imageAvrCalc);
}

} // namespace zel
