// A stand-in for libcolorxform.so; colorxform-missing lacks
// SDKCMGetProfileHeader, the last entry point zelusb resolves.
#include "call_counter.h"
#include "colorxform.h"

namespace {
zeltest::Counter counters[] = {{"SDKCMDisposeColorWorld"}};
}

// A name not in the table returns -1 from callsOf.
DOUBLE_EXPORT int zeltest_calls(const char* name) { return zeltest::callsOf(counters, name); }

extern "C" {

void SDKCMCreatLUT(unsigned short, unsigned short, unsigned short, unsigned short, unsigned short, void*) {}
int SDKCMMatchPixelMap(int, const SDKCMPixelMap*, SDKCMPixelMap*) { return 0; }
int SDKCMMatchPlaneMap(int, const SDKCMPlaneMap*, SDKCMPlaneMap*) { return 0; }
int SDKCMConvertColorWorldToIPB(int, int) { return 0; }
// Opening a profile always fails, while creating a colour world returns the non-zero handle 1.
int SDKCMOpenProfile(const char*, SDKCMProfile*) { return -1; }
void SDKCMCloseProfile(SDKCMProfile*) {}
int SDKCMCreateColorWorld(int, SDKCMProfile*, int, SDKCMProfile*, void*) { return 1; }
void SDKCMDisposeColorWorld(int) { ++counters[0].calls; }
int SDKCMGetNumsOfInPixComp(int) { return 0; }
int SDKCMGetNumsOfOutPixComp(int) { return 0; }
int SDKCMGetPartialProfileElement(int, int, int, int, int) { return 0; }
#ifndef DOUBLE_COLORXFORM_MISSING
// Defining DOUBLE_COLORXFORM_MISSING compiles this out, which builds the variant lacking this
// entry point.
void SDKCMGetProfileHeader(SDKCMProfile*, void*) {}
#endif

} // extern "C"
