// The emulator's printers: the entries of its directory in name order
// (platform/sim_device_layout.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::usbport::sim {

struct SimDevice {
    std::string entry;  // the entry's directory
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::string serial;
};

// Entries whose identity files cannot be read are left out; a missing
// directory has no devices.
std::vector<SimDevice> enumerateSim(const std::string& directory);

} // namespace zel::usbport::sim
