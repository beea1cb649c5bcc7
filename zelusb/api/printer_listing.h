// The bodies of the enumeration and selection exports, with their frame:
// the library lock, slot 0's session for the enumeration, the calling
// thread's slot (claimed when needed) for the selection.
#pragma once

#include <cstdint>

namespace zel {

short listupPrinter(std::uint8_t list[128]);
short listupPrinterSN(std::uint8_t serials[1024]);
std::uint8_t selectPrinterFramed(std::uint8_t index, std::uint16_t* result);
const std::uint8_t* selectPrinterSNFramed(const std::uint8_t* serial, std::uint16_t* result);

} // namespace zel
