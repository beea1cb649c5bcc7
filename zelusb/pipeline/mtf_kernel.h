// The sharpening kernel: nine coefficients k0..k8 in row order (k0-k2 the
// row above, k3-k5 the centre row, k6-k8 the row below), scale 100. The
// identity (k4 = 100, all others 0) means no sharpening.
#pragma once

#include <array>
#include <cstdint>

#include "zelusb/pipeline/pipeline_results.h"

namespace zel {

class MtfKernel {
public:
    using Coefficients = std::array<std::int32_t, 9>;

    // Takes nine coefficients, or null for the identity. Sharpening is on
    // unless the coefficients are the identity; the mask has bit j set for
    // every nonzero k_j.
    void set(const std::int32_t* coefficients);

    const Coefficients& coefficients() const { return k_; }
    bool enabled() const { return enabled_; }
    std::uint32_t mask() const { return mask_; }
    // Any of k0, k2, k6, k8 nonzero: the filter needs all nine taps.
    bool usesCorners() const { return (mask_ & 0x145u) != 0; }

    static constexpr Coefficients kIdentity = {0, 0, 0, 0, 100, 0, 0, 0, 0};

private:
    Coefficients k_ = kIdentity;
    bool enabled_ = false;
    std::uint32_t mask_ = 0;
};

// Reads nine integers from a sharpening file into out[0..8]. A null path
// gives the identity kernel. Returns 1006 for a null `out` (nothing read or
// written), 1005 when the file cannot be opened or holds fewer than nine
// integers; the integers read before stay written.
ResultCode readMtfFile(const char* path, std::int32_t out[9]);

} // namespace zel
