// What identifies one emulated printer on the bus.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zelsim {

struct PrinterConfig {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string serial;    // also the serial part of its device path
    std::string deviceId;  // IEEE 1284 device ID string
};

// `count` printers with the vendor id and second product id of the build,
// serial numbers of 8 characters unique per printer and per directory
// ("Z" + 4 hex digits of the directory + 3 decimal digits of the printer),
// and a device ID that names the serial number.
std::vector<PrinterConfig> defaultPrinters(const std::filesystem::path& directory, int count);

std::string defaultDeviceId(const std::string& serial);

} // namespace zelsim
