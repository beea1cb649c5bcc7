// "The set of devices changed": one readable descriptor that signals it.
#pragma once

#include <memory>

namespace zel::platform {

class DeviceChangeSource {
public:
    virtual ~DeviceChangeSource() = default;

    // Waits at most timeoutMs for a change. True when at least one change was
    // signalled; every pending notification is consumed.
    virtual bool waitForChange(int timeoutMs) = 0;

    // The descriptor that becomes readable when a change may be waiting, for
    // a thread that waits on it among others; waitForChange(0) then takes it.
    virtual int descriptor() const = 0;
};

// The device-change events of the USB backend this process uses, chosen by the
// same environment as libusbport.so (platform/usb_environment.h): a udev
// monitor on "usbmisc" for real printers, inotify on the emulator's directory
// for simulated ones. nullptr when this machine offers neither (then nobody
// is told of changes).
std::unique_ptr<DeviceChangeSource> openDeviceChangeSource();

} // namespace zel::platform
