// One pass over an S-record file: finds every record, checks its count and
// checksum, and measures (scan pass) or writes (build pass) its data.
#pragma once

#include <cstdint>

#include "zelusb/firmware/block_reader.h"
#include "zelusb/firmware/mot_image.h"

namespace zel {

// Parses everything reader delivers into image. Returns 0, or the result
// code of the first failing record: 1005 data ends inside a record of an
// accepted type (or right after its "S"), 3001 syntax (a type that is not
// accepted, also where the data ends right after it; bad count; no record at
// all), 3002 checksum, 3003 a data record outside the image or past the
// 32-bit address space.
std::uint16_t scanSRecords(BlockReader& reader, MotImage& image);

} // namespace zel
