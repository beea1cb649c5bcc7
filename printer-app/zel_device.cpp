#include "printer-app/zel_device.h"

#include <memory>

#include "printer-app/attached_printers.h"
#include "printer-app/no_throw.h"
#include "printer-app/printer_condition.h"
#include "printer-app/printer_status.h"
#include "tools/common/result_line.h"
#include "zelusb.h"

namespace zelprintd {

namespace {

bool listDevices(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t errorCb, void* errorData) {
    // A thread made for this listing alone; no printer attached is not an error and simply lists
    // nothing.
    LibraryThread library;
    const unsigned short opened = library.openResult();
    if (opened != ZELUSB_OK && opened != ZELUSB_E_NO_PRINTER) {
        if (errorCb) errorCb(("cannot open the printer library: " + zeltools::resultLine(opened)).c_str(), errorData);
        return false;
    }
    const auto printers = library.get<std::vector<AttachedPrinter>>(listAttached);
    for (const AttachedPrinter& p : printers) {
        if (p.serial.empty()) continue;  // held by another program right now: listed next time
        const std::string info = p.model + " " + p.serial;  // the name auto-add gives the printer
        // PAPPL's callback returns true to stop the listing, and that ends it here with true.
        if (cb(info.c_str(), deviceUri(p.serial).c_str(), deviceId(p.model, p.serial).c_str(), data)) return true;
    }
    return false;
}

bool openDevice(pappl_device_t* device, const char* uri, const char*) {
    auto link = std::make_unique<DeviceLink>();
    // A null URI is taken as an empty one.
    link->serial = serialFromUri(uri ? uri : "");
    // If selection fails, the unique_ptr frees the link and its thread.
    const unsigned short code = reselect(*link);
    if (code != ZELUSB_OK) {
        papplDeviceError(device, "printer %s: %s", link->serial.c_str(), zeltools::resultLine(code).c_str());
        return false;
    }
    link->model = link->thread.get<std::string>(selectedModel);
    // Ownership moves to the device; closeDevice deletes it through linkOf.
    papplDeviceSetData(device, link.release());
    return true;
}

void closeDevice(pappl_device_t* device) { delete linkOf(device); }

ssize_t readDevice(pappl_device_t*, void*, size_t) { return 0; }

// Pages go through the library's page calls, never as raw bytes.
ssize_t writeDevice(pappl_device_t* device, const void*, size_t) {
    papplDeviceError(device, "this printer takes pages only through its driver");
    return -1;
}

pappl_preason_t deviceStatus(pappl_device_t* device) {
    DeviceLink* link = linkOf(device);
    if (!link) return PAPPL_PREASON_OFFLINE;
    // Every status poll selects the printer again; a failed selection's code is turned into
    // reasons like any status.
    return reasonsFor(link->thread.get<unsigned short>([link] {
        const unsigned short selected = selectAgain(link->serial);
        return selected != ZELUSB_OK ? selected : selectedStatus();
    }));
}

int deviceSupplies(pappl_device_t* device, int max, pappl_supply_t* supplies) {
    DeviceLink* link = linkOf(device);
    if (!link) return 0;
    return link->thread.get<int>([&] {
        int count = 0;
        // readState fills at most `max` entries and sets how many it wrote.
        readState(max, supplies, &count);
        return count;
    });
}

char* deviceIdOf(pappl_device_t* device, char* buffer, size_t size) {
    DeviceLink* link = linkOf(device);
    // A zero-size buffer gives null; otherwise snprintf cuts the ID to fit.
    if (!link || size == 0) return nullptr;
    std::snprintf(buffer, size, "%s", deviceId(link->model, link->serial).c_str());
    return buffer;
}

} // namespace

DeviceLink* linkOf(pappl_device_t* device) { return static_cast<DeviceLink*>(papplDeviceGetData(device)); }

unsigned short reselect(DeviceLink& link) {
    return link.thread.get<unsigned short>([&link] { return selectAgain(link.serial); });
}

void addDeviceScheme() {
    // Close, read and write are registered without the noThrow wrapper.
    papplDeviceAddScheme2(kScheme, PAPPL_DEVTYPE_USB, noThrow<listDevices>, noThrow<openDevice>, closeDevice,
                          readDevice, writeDevice, noThrow<deviceStatus>, noThrow<deviceSupplies>,
                          noThrow<deviceIdOf>);
}

} // namespace zelprintd
