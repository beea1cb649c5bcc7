// Printer discovery, selection and teardown over the process-wide printer
// table.
#pragma once

#include <cstdint>

#include "zelusb/session/printer_table.h"

namespace zel {

class PrinterSession;

// True when a device path names a supported printer: the vendor id in
// lower-case hexadecimal at characters 12..15 and one of the two product ids
// at 21..24.
bool isRecognisedPrinterPath(const char* path);

// Enumerates the devices at positions below session.selection.maxPrinters into list
// (device indexes from position 0) through session's usbport binding. Opens
// new devices, their lock and link, reads their serial number and sets their
// clock, on the new printer's link; devices that are not supported printers
// are closed again. Returns the number listed (0 when the binding is not
// loaded). No session's selection or link changes. Runs under the library
// lock, on slot 0's session (the listing exports) or on the session whose
// open enumerates.
//
// The serial number and clock exchange runs with the printer's lock held,
// and the enumeration waits at most one second for that lock. When another
// thread or process holds it longer (a page in progress), the printer is
// listed all the same, with its serial number pending: it reads as eight
// zero bytes (selection by its own serial number finds it only once that
// is read), and its operations wait for the lock as usual (1500 while it
// stays held). Every later enumeration tries the exchange again (one more
// bounded wait) until it succeeds. So a listing or an open never hangs on a
// busy printer, and the list keeps every attached printer in its place. A
// printer that leaves its serial query unanswered is listed the same way,
// and sent nothing more (no clock) in that listing.
//
// Whoever takes a printer's lock first after a page was cut off mid-stream
// ends that page's data phase first (cut_off_page.h), so the exchange that
// follows reaches a printer that takes commands again.
short enumeratePrinters(PrinterSession& session, std::uint8_t list[128]);

// Selection by device index (255: re-check the current one). Returns the
// selected index or 255; code 0 or 1008. The session takes a reference to the
// printer's link.
std::uint8_t selectByIndex(PrinterSession& session, std::uint8_t index, std::uint16_t* result);

// Selection by serial number (nullptr: refresh the copy of the current one).
// Returns the session's serial field, or nullptr when the number is unknown.
const std::uint8_t* selectBySerial(PrinterSession& session, const std::uint8_t* serial,
                                   std::uint16_t* result);

// Releases and forgets the lock of every printer below session.selection.maxPrinters
// and zeroes their serial numbers.
void releasePrinterMutexes(PrinterSession& session);

// Closes every open printer and forgets every entry with its lock and link
// (a link's pipes close when the last session holding it lets it go), marks
// the process as not enumerated and the session's first selection as not
// done.
void closeAllPrinters(PrinterSession& session);

} // namespace zel
