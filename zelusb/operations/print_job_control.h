// Cancelling the printer's print jobs and asking for the state of one, by the
// page identifier zelusb_startpage handed out (device index × 256 + print ID).
#pragma once

#include <cstdint>

namespace zel {

class PrinterSession;

inline constexpr std::uint16_t kBothJobs = 0xFFFF;

// Cancels the job of pageId, or both jobs for kBothJobs (success when the
// printer acknowledged at least one cancel). 1006 for a page of another
// printer; a print ID in neither job record succeeds without sending.
bool cancelCopies(PrinterSession& session, std::uint16_t pageId, std::uint16_t* result);

// The 8-byte status of pageId (pageId 0: the printer's state only): three
// 16-bit values from the printer and a 16-bit state code, host byte order.
// status is written on success and for the printer state; left alone when
// the lock, the job list or the printer's answer fails. A null status is 1006.
bool getPrintIdStatus(PrinterSession& session, std::uint16_t pageId, std::uint8_t status[8],
                      std::uint16_t* result);

} // namespace zel
