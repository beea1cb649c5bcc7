/*
 * Picks a new page's print ID from two job IDs, wrapping to a free small ID past 255.
 */
#include "zelusb/pipeline/page_number.h"

#include <algorithm>

namespace zel {

std::uint8_t nextPageNumber(std::uint8_t first, std::uint8_t second) {
    const unsigned next = 1u + std::max(first, second);
    if (next <= 255) return static_cast<std::uint8_t>(next);
    // Example: 255 and 1 give 2; skipping two used IDs keeps p at most 3.
    std::uint8_t p = 1;
    while (p == first || p == second) ++p;
    return p;
}

} // namespace zel
