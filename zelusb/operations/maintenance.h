// Printer parameters, EEPROM bytes, the EEPROM backup block and the error
// log reset: one locked exchange each. Every operation returns its success
// flag and writes its code through result (may be null).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

class PrinterSession;

inline constexpr std::size_t kEepromBackupSize = 256;

// "Set Parameter Command", acknowledged; parameter mapping.
bool setParameter(PrinterSession& session, std::uint8_t parameter, std::uint32_t value, std::uint16_t* result);
// "Get Parameter Command": the first 4 payload bytes go to value (4 bytes)
// only when the answer was read; parameter mapping.
bool getParameter(PrinterSession& session, std::uint8_t parameter, std::uint8_t* value, std::uint16_t* result);
// Get EEPROM Command: the first payload byte goes to *value only when the
// answer was read; parameter mapping.
bool getEeprom(PrinterSession& session, std::uint8_t address, std::uint8_t* value, std::uint16_t* result);
// Set EEPROM Backup Parameter Command with a block of exactly 256 bytes
// (another count or no block: 1006, nothing sent). Runs the status check
// first: an unreachable printer gives 2600 and nothing is sent.
bool setEepromBackup(PrinterSession& session, const std::uint8_t* block, std::int64_t count,
                     std::uint16_t* result);
// "Reset Error Log Command", acknowledged; transport mapping.
bool resetErrorLog(PrinterSession& session, std::uint16_t* result);

} // namespace zel
