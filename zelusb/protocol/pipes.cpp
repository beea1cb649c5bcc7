/*
 * Opens a printer's read and write pipes for a session, and closes a pipe by clearing every stored
 * copy of its handle. openPipes looks up the pipe numbers by model, closes pipes left from before,
 * and stores the new handles in the printer table entry. closePipeEverywhere takes a handle out of
 * one copy, has it closed, and sets every table and session copy holding the same number to -1.
 */
#include "zelusb/protocol/pipes.h"

#include "zelusb/api/session_registry.h"
#include "zelusb/protocol/model_table.h"
#include "zelusb/protocol/pipe_lifetime.h"
#include "zelusb/protocol/transport.h"
#include "zelusb/session/printer_session.h"

namespace zel {

std::atomic<bool> writeTimedOut{false};
std::atomic<bool> readTimedOut{false};

namespace {

// The compare-and-exchange clears a copy only while it still holds this pipe, so a copy that
// already holds a newer handle is left alone.
void forget(std::atomic<int>& copy, int pipe) {
    int expected = pipe;
    copy.compare_exchange_strong(expected, -1);
}

} // namespace

bool openPipes(PrinterSession& session, int device) {
    PrinterEntry& entry = printerTable()[static_cast<std::size_t>(device)];
    const auto numbers = session.modelTable ? session.modelTable->find(entry.modelCode) : std::nullopt;
    // With no model table or an unknown model code this returns false before any pipe is touched.
    if (!numbers) return false;
    // Pipes of an earlier life of this entry (a printer unplugged and back)
    // would otherwise be overwritten and never closed.
    closePipeEverywhere(session, entry.readPipe);
    closePipeEverywhere(session, entry.writePipe);
    session.readPipeNumber = numbers->read;
    session.writePipeNumber = numbers->write;
    entry.readPipe = session.usb.getPipeHandle(device, 0, numbers->read, 0);
    entry.writePipe = session.usb.getPipeHandle(device, 0, numbers->write, 0);
    // Either handle being -1 fails, and any handle that did open stays in the entry.
    if (entry.readPipe == -1 || entry.writePipe == -1) return false;
    // Every transfer waits with poll() and never blocks in the call itself.
    return makeNonBlocking(entry.readPipe) && makeNonBlocking(entry.writePipe);
}

void closePipeEverywhere(PrinterSession& session, std::atomic<int>& copy) {
    // exchange empties this copy atomically, so only one of two callers working on the same copy
    // gets the handle to close.
    const int pipe = copy.exchange(-1);
    if (pipe == -1) return;
    closePipeWhenIdle(session.usb, pipe);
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

} // namespace zel
