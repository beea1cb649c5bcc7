// The entry points of libcolorxform.so for a program that links it (tests and
// benchmarks), where the session would resolve them by name.
#pragma once

#include "colorxform.h"
#include "zelusb/pipeline/colour_world.h"

namespace zel::test {

inline ColourEntryPoints linkedColourLibrary() {
    ColourEntryPoints e;
    e.loaded = true;
    e.openProfile = &SDKCMOpenProfile;
    e.closeProfile = &SDKCMCloseProfile;
    e.getProfileHeader = &SDKCMGetProfileHeader;
    e.createColorWorld = &SDKCMCreateColorWorld;
    e.disposeColorWorld = &SDKCMDisposeColorWorld;
    e.getNumsOfInPixComp = &SDKCMGetNumsOfInPixComp;
    e.getNumsOfOutPixComp = &SDKCMGetNumsOfOutPixComp;
    e.matchPixelMap = &SDKCMMatchPixelMap;
    return e;
}

} // namespace zel::test
