// The print ID of a new page, chosen after the print IDs of the printer's two
// print-job records.
#pragma once

#include <cstdint>

namespace zel {

// One more than the larger of the two, or, past 255, the smallest number from
// 1 that neither record uses.
std::uint8_t nextPageNumber(std::uint8_t first, std::uint8_t second);

} // namespace zel
