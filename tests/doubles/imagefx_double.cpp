// A stand-in for libimagefx.so; imagefx-missing lacks ImageAvrCalc, the
// last entry point zelusb resolves.
#include "imagefx.h"

extern "C" {

int ImageProcessing(const unsigned char*, short*, const ImageFxSettings*) { return 0; }
#ifndef DOUBLE_IMAGEFX_MISSING
int ImageAvrCalc(const unsigned char*, unsigned short, unsigned short, unsigned char*) { return 0; }
#endif

} // extern "C"
