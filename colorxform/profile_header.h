// The 128-byte ICC profile header: decoding the file's big-endian header into
// the host-order layout SDKCMProfileHeader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "colorxform.h"

namespace colorxform {

inline constexpr std::size_t kHeaderSize = SDKCM_PROFILE_HEADER_SIZE;

// Every numeric field converted from the file's big-endian order; the
// profile ID and the reserved bytes copied as they are.
SDKCMProfileHeader decodeProfileHeader(const unsigned char (&raw)[kHeaderSize]);

} // namespace colorxform
