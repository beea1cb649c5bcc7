#include "zelusb/session/printer_identity.h"

namespace zel {

// The printer exchanges are built on the command protocol; until it exists no
// printer can be identified, so none is listed.
bool querySerialNumber(PrinterSession&, int) { return false; }

void setPrinterClock(PrinterSession&) {}

} // namespace zel
