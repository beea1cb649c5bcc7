// What lies under the handle table: the devices of one kind (real printers
// through the kernel driver, or the emulator's printers) and the few requests
// that differ between them. Chosen once per process.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/usb_environment.h"

namespace zel::usbport {

struct DeviceInfo {
    std::string path;      // device path (device_path.h)
    std::string location;  // where the backend finds it: the node, or the emulator's entry
};

class Backend {
public:
    virtual ~Backend() = default;

    // The present printer-class devices, in a stable order.
    virtual std::vector<DeviceInfo> enumerate() const = 0;

    // The device at one position of that order, or nothing. A backend that
    // can tell without reading every device's identity overrides it: the
    // listing asks for each of 128 positions, most of them empty.
    virtual std::optional<DeviceInfo> deviceAt(std::size_t index) const {
        auto devices = enumerate();
        if (index >= devices.size()) return std::nullopt;
        return std::move(devices[index]);
    }

    // Opens a device: a non-blocking, close-on-exec descriptor that carries
    // both directions of its bulk pipes, or -1.
    virtual int open(const DeviceInfo& device) const = 0;

    // The requests on an open device. `fd` is the descriptor open() returned,
    // kept open by the caller for the request; `location` the DeviceInfo's.
    virtual bool present(int fd, const std::string& location) const = 0;
    virtual std::optional<std::string> deviceId(int fd, const std::string& location) const = 0;
    virtual bool resetDevice(int fd, const std::string& location) const = 0;
};

// The backend of the given kind, configured from the environment
// (platform/usb_environment.h).
std::unique_ptr<Backend> makeBackend(platform::UsbBackend kind);

} // namespace zel::usbport
