#include "zelusb/session/device_checks.h"

#include "zelusb/protocol/pipes.h"
#include "zelusb/session/printer_session.h"

namespace zel {

void checkSelectedDevice(PrinterSession& session) {
    const std::uint8_t selected = session.selectedPrinter;
    if (selected >= PrinterTable::kSize) return;
    const int device = printerTable()[selected].device;
    if (device == -1 || !session.usb.loaded) return;
    if (session.usb.checkDevice(device) == 1) return;

    closePipeEverywhere(session, session.writePipe);
    closePipeEverywhere(session, session.readPipe);
    session.selectedPrinter = PrinterSession::kNoPrinter;
}

void pruneDevices(PrinterSession& session) {
    if (!session.usb.loaded) return;
    PrinterTable& table = printerTable();
    for (std::size_t i = 0; i < session.maxPrinters && i < PrinterTable::kSize; ++i) {
        PrinterEntry& entry = table[i];
        const int device = entry.device;
        if (device == -1 || session.usb.checkDevice(device) == 1) continue;
        session.usb.close(device);
        entry.device = -1;
        entry.modelCode = 0;
        table.setSerial(i, SerialNumber{});
        table.setMutex(i, nullptr);
    }
}

} // namespace zel
