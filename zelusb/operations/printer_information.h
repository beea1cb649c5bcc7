// Printer information by tag: what the printer knows about itself, read
// through command exchanges, and the settings a session keeps for its pages.
#pragma once

#include <cstdint>
#include <optional>

namespace zel {

class PrinterSession;
class PrinterExchange;

inline constexpr std::uint16_t kTagMedia = 0;
inline constexpr std::uint16_t kTagPrintJobs = 16;

// The bytes a tag reports for a null buffer; nullopt for a tag that is not
// read.
std::optional<std::uint32_t> infoSize(std::uint16_t tag);

// Reads tag into buffer. *length: in, the room in buffer; out, the bytes
// returned (0 on failure; a few tags leave it as it came, see the header of
// the library). A null buffer asks for the tag's size. Holds the printer
// lock throughout and runs the status query first; never writes more than
// *length bytes. False, with *length untouched, when the lock is not taken.
bool getPrinterInfo(PrinterSession& session, std::uint16_t tag, void* buffer, std::uint32_t* length);
// The same inside an operation's exchange (*length must not be null).
bool getPrinterInfo(PrinterExchange& x, std::uint16_t tag, void* buffer, std::uint32_t* length);

// Writes tag: a command to the printer, or a setting the session keeps.
// length is read by tags 0 and 26 only. Codes: 1006 for a bad length, value
// or tag, 2301 for a page format not offered, the exchange's code otherwise.
bool setPrinterInfo(PrinterSession& session, std::uint16_t tag, const void* data, const std::uint32_t* length,
                    std::uint16_t* result);

} // namespace zel
