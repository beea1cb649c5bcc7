// What the device watcher does on a device change.
#pragma once

namespace zel {

class PrinterSession;

// When the session's selected printer is gone: closes the session's pipes
// (every other copy of the two handles is forgotten too) and clears the
// selection.
void checkSelectedDevice(PrinterSession& session);

// Closes every printer below session.maxPrinters that is gone: device, lock
// and serial number. Its pipes stay recorded until all printers are closed.
void pruneDevices(PrinterSession& session);

} // namespace zel
