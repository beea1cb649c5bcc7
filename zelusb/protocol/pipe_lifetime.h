// When a pipe descriptor may be closed. A pipe is closed by one thread (the
// device watcher, a teardown) while another may be in the middle of a
// transfer on it; closing it then would let the descriptor number be reused
// by something else the process opens, and the transfer would go there.
//
// So every transfer is marked while it runs (PipeTransfer, taken before the
// pipe handle is read), and a close waits until no transfer is running. The
// closing side first makes the handle unreachable (every copy set to -1), so
// no new transfer can pick it up.
#pragma once

#include "zelusb/session/bindings.h"

namespace zel {

class PipeTransfer {
public:
    PipeTransfer();
    ~PipeTransfer();  // closes pipes that waited for the last transfer
    PipeTransfer(const PipeTransfer&) = delete;
    PipeTransfer& operator=(const PipeTransfer&) = delete;
};

// Closes `pipe` through usbport now when no transfer runs, else as soon as the
// last running transfer ends. The handle must be unreachable already.
void closePipeWhenIdle(const UsbBinding& usb, int pipe);

} // namespace zel
