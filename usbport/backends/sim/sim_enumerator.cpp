#include "usbport/backends/sim/sim_enumerator.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/sim_device_layout.h"
#include "usbport/backends/usblp/sysfs_text.h"
#include "usbport/text_file.h"

namespace zel::usbport::sim {

namespace {

namespace fs = std::filesystem;
namespace layout = zel::platform::sim;

std::optional<SimDevice> readEntry(const fs::path& entry) {
    const auto vendorText = readTextFile(entry / layout::kVendorFile);
    const auto productText = readTextFile(entry / layout::kProductFile);
    const auto serialText = readTextFile(entry / layout::kSerialFile);
    const auto vendor = vendorText ? usblp::parseUsbId(*vendorText) : std::nullopt;
    const auto product = productText ? usblp::parseUsbId(*productText) : std::nullopt;
    if (!vendor || !product || !serialText) return std::nullopt;
    return SimDevice{entry.string(), *vendor, *product, std::string(usblp::trimmed(*serialText))};
}

// The entries that may be devices, in name order. Read with readdir, whose
// entry types spare a stat per entry: the listing asks for the device at each
// of 128 positions, so this runs hundreds of times per listing.
std::vector<fs::path> deviceEntries(const std::string& directory) {
    std::vector<fs::path> entries;
    DIR* dir = opendir(directory.c_str());
    if (!dir) return entries;
    while (const dirent* entry = readdir(dir)) {
        if (!layout::isDeviceEntryName(entry->d_name)) continue;
        fs::path path = fs::path(directory) / entry->d_name;
        std::error_code typeError;
        // A link or an unknown type is looked at, as a directory iterator would.
        const bool maybe = entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK;
        if (entry->d_type == DT_DIR || (maybe && fs::is_directory(path, typeError))) entries.push_back(std::move(path));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

std::vector<SimDevice> enumerateSim(const std::string& directory) {
    std::vector<SimDevice> devices;
    for (const fs::path& entry : deviceEntries(directory))
        if (auto device = readEntry(entry)) devices.push_back(std::move(*device));
    return devices;
}

std::optional<SimDevice> simDeviceAt(const std::string& directory, std::size_t index) {
    const auto entries = deviceEntries(directory);
    std::size_t seen = 0;
    for (std::size_t i = 0; i < entries.size() && entries.size() - i > index - seen; ++i) {
        auto device = readEntry(entries[i]);
        if (device && seen++ == index) return device;
    }
    return std::nullopt;
}

} // namespace zel::usbport::sim
