// Opening a printer's node, /dev/usb/lpN, the one way the library and the
// tools' advice both use.
#pragma once

#include <string>

#include "platform/unique_fd.h"

namespace zel::usbport::usblp {

struct OpenedNode {
    platform::UniqueFd fd;  // non-blocking, close-on-exec; empty when a step failed
    const char* step = "";  // the step that failed: "open" or "bus address request"
    int error = 0;          // its errno
};

// Asks the driver for the device's bus address: the cheapest of its
// requests, and like every one of them refused with ENODEV once the printer
// is gone. False, with errno set, when refused.
bool answersBusAddress(int fd);

// Opens the node for reading and writing, non-blocking (the driver has no
// time limit of its own on read or write, so the caller polls), and asks the
// driver for the device's bus address, which the node of a printer that is
// there answers at once (a node can outlive its printer for a moment). What refuses: EACCES, the node belongs to a group
// the user is not in; EBUSY, another program has it open (the driver allows
// one); ENODEV, the printer went between listing and opening; ENOTTY, the
// node is no printer's.
OpenedNode openPrinterNode(const std::string& node);

} // namespace zel::usbport::usblp
