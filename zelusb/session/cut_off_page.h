// Ending the data phase of a page that was cut off mid-stream (see
// data_phase_record.h), by whoever takes the printer next.
#pragma once

#include "platform/named_mutex.h"
#include "zelusb/protocol/printer_link.h"

namespace zel {

// Called with the printer's lock just taken (its outermost hold: no page of
// this thread is open on it). When the lock records an open data phase, no
// page is in progress any more: sends the printer the bytes it still waits
// for as white filler, keeping the record up to date, then cancels the job
// they belong to, so that the printer takes commands again and does not
// print the cut-off sheet (a printer that has finished the sheet already
// acknowledges the cancel without effect). A filler write that fails (the
// printer unplugged again) leaves the rest recorded for the next taker.
//
// A printer that has left the data phase meanwhile (switched off and on)
// takes the filler as commands and answers each piece, so the answers to
// come are not known in number: the last exchange is a status query, and
// everything before its answer is read and dropped, so the caller's next
// exchange gets its own answer.
void endCutOffPage(platform::NamedMutex& lock, const LinkRef& link);

} // namespace zel
