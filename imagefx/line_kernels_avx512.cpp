// The line kernels for processors with AVX-512 (this file is built with
// -mavx512f -mavx512bw -mavx512vl and 512-bit vectors).
#define IMAGEFX_KERNELS_BUILD avx512
#define IMAGEFX_KERNELS_NAME "avx512"
#define IMAGEFX_VECTOR_BYTES 64
#include "imagefx/line_kernels.inc"
