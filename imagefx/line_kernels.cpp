/*
 * Lists the kernel builds this processor runs, baseline first and fastest last, and picks one once
 * per process, letting IMAGEFX_KERNELS name a listed build.
 */
#include "imagefx/line_kernels.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace zel::imagefx {

namespace {

struct Supported {
    std::array<const LineKernels*, 3> kernels{};
    std::size_t count = 0;
};

Supported findSupported() {
    Supported s;
    s.kernels[s.count++] = &baseline::kLineKernels;
    __builtin_cpu_init();
    // The last listed entry is taken as the fastest, so builds are appended in that order; AVX-512
    // needs all three features.
    if (__builtin_cpu_supports("avx2")) s.kernels[s.count++] = &avx2::kLineKernels;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))
        s.kernels[s.count++] = &avx512::kLineKernels;
    return s;
}

const Supported& supported() {
    static const Supported s = findSupported();
    return s;
}

const LineKernels& chooseLineKernels() {
    const char* forced = std::getenv("IMAGEFX_KERNELS");
    if (forced && std::strcmp(forced, "portable") == 0) return portableLineKernels();
    for (std::size_t i = 0; forced && i < supported().count; ++i)
        if (std::strcmp(forced, supported().kernels[i]->name) == 0) return *supported().kernels[i];
    // An unset, unknown or unsupported name falls back to the last entry; count is at least 1
    // because the baseline is always listed.
    return *supported().kernels[supported().count - 1];
}

} // namespace

const LineKernels& portableLineKernels() { return baseline::kLineKernels; }

const LineKernels& lineKernels() {
    // The environment is read on the first call only; later changes have no effect.
    static const LineKernels& chosen = chooseLineKernels();
    return chosen;
}

std::span<const LineKernels* const> supportedLineKernels() {
    return {supported().kernels.data(), supported().count};
}

} // namespace zel::imagefx
