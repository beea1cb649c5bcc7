/*
 * Picks the change source for the USB backend the environment selects: inotify on the simulator
 * directory, or udev.
 */
#include "platform/device_change_source.h"

#include "platform/inotify_change_source.h"
#include "platform/udev_change_source.h"
#include "platform/usb_environment.h"

namespace zel::platform {

std::unique_ptr<DeviceChangeSource> openDeviceChangeSource() {
    switch (usbBackendFromEnvironment()) {
    case UsbBackend::Sim:
        return InotifyChangeSource::open(simDirectoryFromEnvironment());
    case UsbBackend::Usblp:
        return UdevChangeSource::open();
    }
    // Reached for a backend value outside both cases.
    return nullptr;
}

} // namespace zel::platform
