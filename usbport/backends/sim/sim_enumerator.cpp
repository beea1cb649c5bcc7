#include "usbport/backends/sim/sim_enumerator.h"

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

// The entries that may be devices, in name order.
std::vector<fs::path> deviceEntries(const std::string& directory) {
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (layout::isDeviceEntryName(it->path().filename().string()) && it->is_directory(typeError))
            entries.push_back(it->path());
    }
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
