// Firmware update from a binary file: one command announces the file to the
// selected printer, then the file follows as data, under the printer lock.
#pragma once

#include <cstdint>

namespace zel {

class PrinterSession;

// kind bits 0-3: the firmware part (1 USB controller, 2 MAIN, 3 DSP,
// 4 TABLE, any other value is the update target itself); bit 4: the reset
// flag of the Update Command (not used for the USB part). 1 with code 0, or
// 0 with 1000, 1005, 1006, 1500, 2000, 2504, 2600 or an answer's code.
bool updateFirmware(PrinterSession& session, std::uint8_t kind, const char* path, std::uint16_t* result);

} // namespace zel
