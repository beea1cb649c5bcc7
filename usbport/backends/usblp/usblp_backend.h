// Real printers through the kernel's USB printer-class driver (/dev/usb/lpN).
// The node opens once (the driver allows one open at a time); its descriptor
// serves both pipes. Presence, device ID and device reset are the driver's
// private requests on that descriptor.
#pragma once

#include "usbport/backend.h"

namespace zel::usbport::usblp {

class UsblpBackend : public Backend {
public:
    UsblpBackend(std::string sysfsRoot, std::string devRoot)
        : sysfsRoot_(std::move(sysfsRoot)), devRoot_(std::move(devRoot)) {}

    std::vector<DeviceInfo> enumerate() const override;
    int open(const DeviceInfo& device) const override;
    bool present(int fd, const std::string& location) const override;
    std::optional<std::string> deviceId(int fd, const std::string& location) const override;
    bool resetDevice(int fd, const std::string& location) const override;

private:
    std::string sysfsRoot_;
    std::string devRoot_;
};

} // namespace zel::usbport::usblp
