// The two exchanges the enumeration has with a newly found printer.
#pragma once

namespace zel {

class PrinterSession;

// Asks the printer at `device` for its serial number (through `session`,
// whose pipes are pointed at it) and stores it in the printer table. True
// when the exchange succeeded.
bool querySerialNumber(PrinterSession& session, int device);

// Sets the printer's clock to the host's local time; the outcome is ignored
// by the enumeration.
void setPrinterClock(PrinterSession& session);

} // namespace zel
