// Gamma curves for the output tables: computed from a gamma value, or read
// from a gamma file (256 bytes each for R, G and B; further bytes ignored).
#pragma once

#include <cstdint>

#include "zelusb/pipeline/pipeline_results.h"

namespace zel {

// Fills every non-null table with v(i) = floor(i^g / 255^g * 255), clamped to
// 0..255, where g = gammaX100 / 100. g = 0 gives 255 everywhere, g = 1 the
// identity.
void makeGammaCurve(std::uint16_t gammaX100, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue);

// Reads the three tables in turn from the file at `path`. A table pointer may
// be null: its 256 bytes are read and dropped. Returns 1005 when the file
// cannot be opened or holds fewer than 768 bytes (tables read before the
// short one keep what was read), else 0.
ResultCode readGammaFile(const char* path, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue);

} // namespace zel
