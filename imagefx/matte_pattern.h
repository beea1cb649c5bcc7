// The matte pattern resource: bytes generated at build time and linked into
// the library's read-only data.
#pragma once

#include <span>

namespace zel::imagefx {

// The stored pattern (818,400 bytes, not inverted).
std::span<const unsigned char> mattePatternBytes();

} // namespace zel::imagefx
