// Advice for a user whose printers cannot be opened. The library reports
// only 1004 ("no printer found"); the common causes are on the machine for
// the tools to see, so they look themselves: a printer node this user may
// not open (the node's group), a node another program holds (the driver
// lets one program open a printer at a time), and a printer on the USB bus
// without a node (the kernel's printer driver not loaded). They look where
// the library looks (the sysfs and device roots of the environment) and open
// each node as the library does, so they meet the same refusal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zeltools {

struct PrinterNode {
    std::string node;   // /dev/usb/lpN
    int openError = 0;  // errno of opening it for reading and writing; 0 when it opens
    std::string group;  // the group the node belongs to
};

struct UsbPrinters {
    std::vector<PrinterNode> nodes;        // our printers with a node, in the library's order
    std::vector<std::string> withoutNode;  // USB ports ("1-1") of our printers that have none
};

// Our printers (by the vendor and product ids of the build) as the
// kernel's printer driver shows them, each node opened once and closed.
UsbPrinters inspectUsbPrinters();

// One line per cause found; none when nothing explains the failure.
std::vector<std::string> openAdvice(const UsbPrinters& found);

// After zelusb_open failed with `code`: the advice lines, each as
// "\n<tool>: <line>" to follow the tool's failure line; empty unless the
// code is 1004 and the printers are real ones (the kernel driver backend).
std::string adviceAfterOpenFailure(unsigned short code, std::string_view tool);

} // namespace zeltools
