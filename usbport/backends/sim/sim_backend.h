// The emulator's printers. Opening one makes one SOCK_SEQPACKET connection to
// its entry's data socket: one message is one transfer, and the emulator
// answers on the connection that asked, so every opener reads only its own
// answers. Presence, device ID and device reset are requests to the entry's
// control socket; presence also needs the connection itself to be alive (a
// printer unplugged and plugged again is a new device, as on the bus).
#pragma once

#include "usbport/backend.h"

namespace zel::usbport::sim {

class SimBackend : public Backend {
public:
    explicit SimBackend(std::string directory) : directory_(std::move(directory)) {}

    std::vector<DeviceInfo> enumerate() const override;
    std::optional<DeviceInfo> deviceAt(std::size_t index) const override;
    int open(const DeviceInfo& device) const override;
    bool present(int fd, const std::string& location) const override;
    std::optional<std::string> deviceId(int fd, const std::string& location) const override;
    bool resetDevice(int fd, const std::string& location) const override;

private:
    std::string directory_;
};

} // namespace zel::usbport::sim
