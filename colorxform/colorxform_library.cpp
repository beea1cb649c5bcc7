// libcolorxform.so: the exported functions. Each forwards to the one
// process-wide ColourLibrary, created when the library is loaded and
// destroyed when it is unloaded; no exception leaves an exported function.
#include "colorxform.h"

#include "colorxform/colour_library.h"

namespace {

colorxform::ColourLibrary library;

// Runs `work`; `failed` is the result when it throws (memory ran out).
template <class Result, class Work>
Result guarded(Result failed, Work work) noexcept {
    try {
        return work();
    } catch (...) {
        return failed;
    }
}

template <class Work>
void guarded(Work work) noexcept {
    try {
        work();
    } catch (...) {
    }
}

} // namespace

extern "C" {

int SDKCMOpenProfile(const char* path, SDKCMProfile* profile) {
    return guarded(-1, [&] { return library.openProfile(path, profile); });
}

void SDKCMCloseProfile(SDKCMProfile* profile) {
    guarded([&] { library.closeProfile(profile); });
}

int SDKCMCreateColorWorld(int /*intent*/, SDKCMProfile* source, int /*unused*/, SDKCMProfile* destination,
                          void* /*tables*/) {
    guarded([&] { library.createWorld(source, destination); });
    return SDKCM_COLOR_WORLD;
}

void SDKCMDisposeColorWorld(int /*world*/) {
    guarded([&] { library.disposeWorld(); });
}

int SDKCMMatchPixelMap(int /*world*/, const SDKCMPixelMap* source, SDKCMPixelMap* destination) {
    return guarded(SDKCM_TRANSFORM_FAILED, [&] { return library.matchPixels(source, destination); });
}

int SDKCMMatchPlaneMap(int /*world*/, const SDKCMPlaneMap* source, SDKCMPlaneMap* destination) {
    return guarded(SDKCM_TRANSFORM_FAILED, [&] { return library.matchPlanes(source, destination); });
}

int SDKCMGetNumsOfInPixComp(int /*world*/) { return library.inputChannels(); }

int SDKCMGetNumsOfOutPixComp(int /*world*/) { return library.outputChannels(); }

void SDKCMGetProfileHeader(SDKCMProfile* profile, void* header128) {
    library.profileHeader(profile, header128);
}

void SDKCMCreatLUT(unsigned short, unsigned short, unsigned short, unsigned short, unsigned short, void*) {}

int SDKCMConvertColorWorldToIPB(int, int) { return 0; }

int SDKCMGetPartialProfileElement(int, int, int, int, int) { return 0; }

void SDKCMGetTagTableInfo(int, int, int) {}

// The underscore variants: each the same function under a second name.
#define COLORXFORM_TWIN(name) decltype(name) name##_ __attribute__((alias(#name)));
COLORXFORM_TWIN(SDKCMOpenProfile)
COLORXFORM_TWIN(SDKCMCloseProfile)
COLORXFORM_TWIN(SDKCMCreateColorWorld)
COLORXFORM_TWIN(SDKCMDisposeColorWorld)
COLORXFORM_TWIN(SDKCMMatchPixelMap)
COLORXFORM_TWIN(SDKCMMatchPlaneMap)
COLORXFORM_TWIN(SDKCMGetNumsOfInPixComp)
COLORXFORM_TWIN(SDKCMGetNumsOfOutPixComp)
COLORXFORM_TWIN(SDKCMGetProfileHeader)
COLORXFORM_TWIN(SDKCMCreatLUT)
COLORXFORM_TWIN(SDKCMConvertColorWorldToIPB)
COLORXFORM_TWIN(SDKCMGetPartialProfileElement)
COLORXFORM_TWIN(SDKCMGetTagTableInfo)
#undef COLORXFORM_TWIN

} // extern "C"
