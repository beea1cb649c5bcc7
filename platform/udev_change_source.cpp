/*
 * Watches the udev netlink monitor for events of the usbmisc subsystem and reports each batch of
 * them as one device change. open builds the udev context and then the monitor, and on any failure
 * releases what it made and returns nullptr, so a constructed object always holds both handles.
 * The destructor releases them, the monitor first. waitForChange polls the monitor's descriptor
 * and then drains every queued event.
 */
#include "platform/udev_change_source.h"

#include <libudev.h>
#include <poll.h>

#include <cerrno>
#include <chrono>

namespace zel::platform {

std::unique_ptr<UdevChangeSource> UdevChangeSource::open() {
    struct udev* context = udev_new();
    if (!context) return nullptr;
    struct udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "usbmisc", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor) udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::unique_ptr<UdevChangeSource>(new UdevChangeSource(context, monitor));
}

UdevChangeSource::UdevChangeSource(struct udev* context, struct udev_monitor* monitor)
    : context_(context), monitor_(monitor) {}

UdevChangeSource::~UdevChangeSource() {
    udev_monitor_unref(monitor_);
    udev_unref(context_);
}

int UdevChangeSource::descriptor() const { return udev_monitor_get_fd(monitor_); }

bool UdevChangeSource::waitForChange(int timeoutMs) {
    pollfd p{descriptor(), POLLIN, 0};
    // A negative time-out becomes 0, so the poll returns at once instead of blocking without end.
    const int ready = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    if (ready <= 0) return false;
    // The monitor's socket is non-blocking: take every queued event.
    bool changed = false;
    while (struct udev_device* device = udev_monitor_receive_device(monitor_)) {
        udev_device_unref(device);
        changed = true;
    }
    return changed;
}

} // namespace zel::platform
