// The printer driver: one per model the library knows, its data built from
// what the printer reports (media, supplies), 8-bit sRGB at 300 dpi,
// borderless, with vendor options for colour matching, sharpening and gamma.
#pragma once

#include <string>
#include <vector>

#include <pappl/pappl.h>

#include "printer-app/ipp_media.h"

namespace zelprintd {

// The drivers table handed to papplMainloop.
pappl_pr_driver_t* drivers(int& count);

// The driver for a device found by PAPPL (auto-add): by the device ID's model.
const char* autoAddDriver(const char* info, const char* uri, const char* deviceId, void* data);

bool fillDriverData(pappl_system_t* system, const char* driverName, const char* uri, const char* deviceId,
                    pappl_pr_driver_data_t* data, ipp_t** attrs, void* context);

// A printer's media, kept with its driver data.
struct DriverExtension {
    std::vector<IppMedium> media;
    std::string printerProfile;  // "" when colour matching is not offered
};
const DriverExtension& extensionOf(pappl_printer_t* printer);

} // namespace zelprintd
