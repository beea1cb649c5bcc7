// The emulator's printers: the entries of its directory in name order
// (platform/sim_device_layout.h).
#pragma once

#include <cstdint>
#include <optional>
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

// Device `index` of that list. Reads the identity files of the entries up to
// it only, and of none when the directory has no more entries than index.
std::optional<SimDevice> simDeviceAt(const std::string& directory, std::size_t index);

} // namespace zel::usbport::sim
