// The line kernels for baseline x86-64.
#define IMAGEFX_KERNELS_BUILD baseline
#define IMAGEFX_KERNELS_NAME "portable"
#define IMAGEFX_VECTOR_BYTES 16
#include "imagefx/line_kernels.inc"
