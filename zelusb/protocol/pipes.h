// Opening and closing a printer's two bulk pipes.
#pragma once

#include <atomic>
#include <cstdint>

namespace zel {

class PrinterSession;

// Set once a transfer of that direction timed out in this process; kept for
// the life of the loaded library.
extern std::atomic<bool> writeTimedOut;
extern std::atomic<bool> readTimedOut;

// Opens the read and write pipe of device index `device` through `session`'s
// usbport binding into its printer-table entry; the pipe numbers come from
// the model table and are stored in the session. 1 when both opened; a pipe
// that did open stays recorded even when the other failed.
bool openPipes(PrinterSession& session, int device);

// Closes the pipe held in `copy` and forgets every copy of that handle, in
// the printer table and in every session, so that no copy names a closed (or
// later reused) descriptor. Pipes are closed also after a time-out: no
// transfer is ever left pending, so keeping them open would only leak them.
void closePipeEverywhere(PrinterSession& session, std::atomic<int>& copy);

} // namespace zel
