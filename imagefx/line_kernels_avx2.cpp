// The line kernels for processors with AVX2 (this file is built with -mavx2).
#define IMAGEFX_KERNELS_BUILD avx2
#define IMAGEFX_KERNELS_NAME "avx2"
#define IMAGEFX_VECTOR_BYTES 32
#include "imagefx/line_kernels.inc"
