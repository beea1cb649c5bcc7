#include "zelusb/session/device_checks.h"

#include "zelusb/api/session_registry.h"
#include "zelusb/protocol/pipes.h"
#include "zelusb/session/printer_session.h"

namespace zel {

namespace {

void forget(std::atomic<int>& copy, int pipe) {
    int expected = pipe;
    copy.compare_exchange_strong(expected, -1);
}

// A pipe handle is closed once: every other copy of it, in the printer table
// and in any session, is forgotten.
void forgetPipeEverywhere(int pipe) {
    if (pipe == -1) return;
    PrinterTable& table = printerTable();
    for (int i = 0; i < PrinterTable::kSize; ++i) {
        forget(table[i].writePipe, pipe);
        forget(table[i].readPipe, pipe);
    }
    for (int slot = 0; slot < SessionRegistry::kSlots; ++slot) {
        if (PrinterSession* s = registry().session(slot)) {
            forget(s->writePipe, pipe);
            forget(s->readPipe, pipe);
        }
    }
}

} // namespace

void checkSelectedDevice(PrinterSession& session) {
    const std::uint8_t selected = session.selectedPrinter;
    if (selected >= PrinterTable::kSize) return;
    const int device = printerTable()[selected].device;
    if (device == -1 || !session.usb.loaded) return;
    if (session.usb.checkDevice(device) == 1) return;

    const int write = session.writePipe.exchange(-1);
    closePipe(session, write, PipeDirection::Write);
    forgetPipeEverywhere(write);
    const int read = session.readPipe.exchange(-1);
    closePipe(session, read, PipeDirection::Read);
    forgetPipeEverywhere(read);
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
