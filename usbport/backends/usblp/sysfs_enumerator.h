// The printers of the kernel's USB printer-class driver, found in sysfs:
// <root>/class/usbmisc/lpN whose interface (the "device" link) has USB
// interface class 7, with idVendor, idProduct and serial read from the USB
// device above that interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::usbport::usblp {

struct UsblpDevice {
    unsigned number = 0;     // N of lpN
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::string serial;      // the serial attribute, or the USB device's sysfs name when it has none
    std::string node;        // /dev/usb/lpN (below devRoot)
};

// In the order of N (lp2 before lp10). Entries whose attributes cannot be
// read are left out.
std::vector<UsblpDevice> enumerateUsblp(const std::string& sysfsRoot, const std::string& devRoot = "/dev");

} // namespace zel::usbport::usblp
