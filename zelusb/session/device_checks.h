// What the device watcher does on a device change.
#pragma once

namespace zel {

class PrinterSession;

// When the session's selected printer is gone: clears the selection and lets
// the session's link go.
void checkSelectedDevice(PrinterSession& session);

// Closes every printer below session.selection.maxPrinters that is gone and forgets its
// entry: device, lock, link and serial number.
void pruneDevices(PrinterSession& session);

} // namespace zel
