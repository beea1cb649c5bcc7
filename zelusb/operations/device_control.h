// Steering the selected printer without printing: LED, reset, stand-by, cut
// list and laminate. Each takes the printer lock for its whole run and
// reports 1 or 0 with a result code (1500, 2000, 2504 when the lock is not
// taken; 2600 for a failed transfer).
#pragma once

#include <cstdint>

namespace zel {

class PrinterSession;

// "Flash LED Command" after the status check: 2150 in stand-by and 2600 for an
// unreachable printer stop it, nothing is sent then.
bool blinkLed(PrinterSession& session, std::uint16_t* result);

// "Reset Command" (3, 0); only an unreachable printer stops it (stand-by does not).
bool resetPrinter(PrinterSession& session, std::uint16_t* result);

// "Wake-up Stand-by Command" with the mode byte, no status check.
bool wakeUpStandby(PrinterSession& session, std::uint8_t mode, std::uint16_t* result);

// Stores and sends the cut list: 73 bytes (count, 36 unaligned 16-bit
// positions in host byte order), or nullptr for "no cut list". A count of 0
// is refused with 1006 and nothing is sent; the stored list is cleared either
// way. The code is the exchange's as the printer gave it.
bool setCutList(PrinterSession& session, const std::uint8_t* list, std::uint16_t* result);

inline constexpr std::uint32_t kLaminatePatternSize = 8929536;

// Mode 0 sends the laminate pattern (kLaminatePatternSize bytes), mode 2
// resets it; any other mode (or mode 0 without a pattern) is 1006.
bool setLaminatePattern(PrinterSession& session, std::uint16_t mode, const void* pattern, std::uint16_t* result);

// Sends a laminate file to update target `target`. 1006 without a file name,
// 1005 when it cannot be opened or read, or is empty (nothing is sent: an
// update of 0 bytes would leave the printer waiting for data that never
// comes), 1000 when it does not fit in memory.
bool updateLaminate(PrinterSession& session, std::uint8_t target, const char* fileName, std::uint16_t* result);

} // namespace zel
