// The line kernels for baseline x86-64.
#define IMAGEFX_KERNELS_BUILD baseline
#define IMAGEFX_KERNELS_NAME "portable"
#include "imagefx/line_kernels.inc"
