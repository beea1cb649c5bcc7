// Human-readable reports of a printer's state, as the control commands
// "show", "captures", "media", "universal" and "eeprom" print them.
#pragma once

#include "emulator/model/printer_state.h"

#include <string>

namespace zelsim {

std::string describePrinter(const PrinterState& state, SteadyTime now);
std::string describeCaptures(const PrinterState& state);
std::string describeMedia(const std::vector<MediaEntry>& media);
std::string describeUniversal(const std::vector<UniversalAnswer>& answers);
// The EEPROM and the backup block, 32 hexadecimal bytes a line.
std::string describeEeprom(const PrinterState& state);
std::string hexBytes(const Bytes& bytes);

} // namespace zelsim
