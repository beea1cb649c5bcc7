// The private requests of the kernel's USB printer-class driver (usblp):
// _IOC(direction, 'P', number, length).
#pragma once

#include <sys/ioctl.h>

namespace zel::usbport::usblp {

// The IEEE 1284 device ID: a two-byte big-endian length, then the text.
constexpr unsigned long getDeviceIdRequest(unsigned length) { return _IOC(_IOC_READ, 'P', 1, length); }
// Bus number and device address (two ints). Like every request of the driver
// it fails with ENODEV once the printer is gone.
constexpr unsigned long kGetBusAddress = _IOC(_IOC_READ, 'P', 5, 2 * sizeof(int));
// The printer class's soft reset.
constexpr unsigned long kSoftReset = _IOC(_IOC_NONE, 'P', 7, 0);

} // namespace zel::usbport::usblp
