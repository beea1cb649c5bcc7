// The printer's two tone curves (1536 bytes each), written and read back.
// Both operations stop with 2150 while the printer is in stand-by.
#pragma once

#include <cstdint>

namespace zel {

class PrinterSession;

inline constexpr std::uint32_t kToneCurveSize = 1536;

// Curve 1 or 2: sends kToneCurveSize bytes of data; curve 0: resets the
// curves. The selector must be 1; anything else is 1006.
bool setToneCurve(PrinterSession& session, std::uint16_t curve, std::uint16_t selector, const void* data,
                  std::uint16_t* result);

// Reads curve 1 or 2 (selector 1) into buffer: the size the printer
// announces, never more than kToneCurveSize bytes. A block whose count byte
// disagrees with its data gives 2600 with flag 1; a failed or empty block
// ends the read with 2600 and flag 0, the buffer holding what came before.
bool getToneCurve(PrinterSession& session, std::uint16_t curve, std::uint16_t selector, void* buffer,
                  std::uint16_t* result);

} // namespace zel
