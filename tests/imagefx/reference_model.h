// An independent, unoptimised computation of ImageProcessing's output, for
// pages whose image lies wholly on dots 0 ... 2047, with a uniform overcoat of
// at least ten rows and parameters that keep every value far inside 32 bits.
// It holds whole planes in memory, finds neighbours and look-ahead rows by row
// index, reads the layers with edge replication instead of guard entries, and
// computes in 64 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "imagefx.h"

namespace zel::imagefx::test {

std::vector<short> referenceOutput(const ImageFxSettings& settings, const std::vector<std::uint8_t>& input);

} // namespace zel::imagefx::test
