// Which listed printer --printer names: a serial number, or a position in the
// list (0 for the first) when no serial number matches.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zelprint {

struct ListedPrinter {
    unsigned char index = 0;  // device index for zelusb_selectPrinter
    std::string serial;
};

// The chosen printer, or null; an empty choice chooses the first.
const ListedPrinter* findPrinter(const std::vector<ListedPrinter>& printers, const std::string& wanted);

// "00000001, 00000002" (for messages).
std::string serialList(const std::vector<ListedPrinter>& printers);

} // namespace zelprint
