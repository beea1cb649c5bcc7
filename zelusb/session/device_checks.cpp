#include "zelusb/session/device_checks.h"

#include "zelusb/session/printer_session.h"

namespace zel {

void checkSelectedDevice(PrinterSession& session) {
    const std::uint8_t selected = session.selection.printer;
    if (!session.libraries.usb.loaded || !printerTable().open(selected)) return;
    if (session.libraries.usb.checkDevice(printerTable().device(selected)) == 1) return;
    // The session lets the link go; its pipes close once no exchange and no
    // other holder uses them any more.
    session.selection.drop();
}

void pruneDevices(PrinterSession& session) {
    if (!session.libraries.usb.loaded) return;
    PrinterTable& table = printerTable();
    for (std::size_t i = 0; i < session.selection.maxPrinters && i < PrinterTable::kSize; ++i) {
        const int device = table.device(i);
        if (device == -1 || session.libraries.usb.checkDevice(device) == 1) continue;
        session.libraries.usb.close(device);
        table.clear(i);
    }
}

} // namespace zel
