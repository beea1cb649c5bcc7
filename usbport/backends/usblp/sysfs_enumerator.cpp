/*
 * Finds usblp printers by walking sysfs class/usbmisc and keeping the lpN entries whose resolved
 * interface has the printer class. Vendor, product and serial come from the USB device directory
 * that contains that interface. The node is the uevent DEVNAME below devRoot, or
 * devRoot/usb/<entry name> when there is none. The results are sorted by N.
 */
#include "usbport/backends/usblp/sysfs_enumerator.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "usbport/backends/usblp/sysfs_text.h"
#include "usbport/text_file.h"

namespace zel::usbport::usblp {

namespace {

namespace fs = std::filesystem;

std::optional<UsblpDevice> readDevice(const fs::path& classEntry, unsigned number, const std::string& devRoot) {
    std::error_code ec;
    // canonical resolves the "device" link, so parent_path below gives the USB device's real
    // directory and not the parent of the link.
    const fs::path interface = fs::canonical(classEntry / "device", ec);
    if (ec) return std::nullopt;
    const auto interfaceClass = readTextFile(interface / "bInterfaceClass");
    if (!interfaceClass || parseInterfaceClass(*interfaceClass) != kPrinterInterfaceClass) return std::nullopt;
    const fs::path usbDevice = interface.parent_path();
    const auto vendorText = readTextFile(usbDevice / "idVendor");
    const auto productText = readTextFile(usbDevice / "idProduct");
    const auto vendor = vendorText ? parseUsbId(*vendorText) : std::nullopt;
    const auto product = productText ? parseUsbId(*productText) : std::nullopt;
    if (!vendor || !product) return std::nullopt;
    UsblpDevice device;
    device.number = number;
    device.vendor = *vendor;
    device.product = *product;
    const auto serial = readTextFile(usbDevice / "serial");
    // A missing or blank serial falls back to the USB device's sysfs directory name, so printers
    // without serials still get paths that differ.
    device.serial = serial && !trimmed(*serial).empty() ? std::string(trimmed(*serial))
                                                        : usbDevice.filename().string();
    const auto uevent = readTextFile(classEntry / "uevent");
    const auto node = uevent ? nodeFromUevent(*uevent, devRoot) : std::nullopt;
    device.node = node ? *node : devRoot + "/usb/" + classEntry.filename().string();
    return device;
}

} // namespace

std::vector<UsblpDevice> enumerateUsblp(const std::string& sysfsRoot, const std::string& devRoot) {
    std::vector<UsblpDevice> devices;
    std::error_code ec;
    // ec is checked before every step, so a missing class directory or an iteration error ends the
    // loop quietly, keeping whatever was already collected.
    for (fs::directory_iterator it(fs::path(sysfsRoot) / "class" / "usbmisc", ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto number = parseLpNumber(it->path().filename().string());
        if (!number) continue;
        if (auto device = readDevice(it->path(), *number, devRoot)) devices.push_back(std::move(*device));
    }
    std::sort(devices.begin(), devices.end(),
              [](const UsblpDevice& a, const UsblpDevice& b) { return a.number < b.number; });
    return devices;
}

} // namespace zel::usbport::usblp
