// Device-change events of real printers: a udev monitor on the subsystem
// "usbmisc", under which the kernel's USB printer-class driver registers its
// /dev/usb/lpN nodes. Every event of that subsystem (add, remove, bind, ...)
// is a change.
#pragma once

#include "platform/device_change_source.h"

struct udev;
struct udev_monitor;

namespace zel::platform {

class UdevChangeSource : public DeviceChangeSource {
public:
    // nullptr when the monitor cannot be created (no netlink access).
    static std::unique_ptr<UdevChangeSource> open();
    ~UdevChangeSource() override;
    UdevChangeSource(const UdevChangeSource&) = delete;
    UdevChangeSource& operator=(const UdevChangeSource&) = delete;

    bool waitForChange(int timeoutMs) override;
    int descriptor() const override;

private:
    UdevChangeSource(struct udev* context, struct udev_monitor* monitor);

    struct udev* context_;
    struct udev_monitor* monitor_;
};

} // namespace zel::platform
