// The status of several printers in one call.
#pragma once

#include <cstdint>

namespace zel {

class PrinterSession;

// Runs the status query on each printer of list (device indexes, ending at
// 255, at most 128) by selecting it in turn, and writes each code to codes
// (2000 for an index that names no open printer). The session's selection
// comes back afterwards; with none before, the last printer queried stays
// selected. True when at least one printer answered 0.
bool statusOfPrinters(PrinterSession& session, const std::uint8_t list[128], std::uint16_t codes[128]);

} // namespace zel
