/*
 * Puts usblp printers behind the Backend interface. Enumeration turns the sysfs entries into
 * DeviceInfo records, with the node as the location. open hands the work to openPrinterNode and
 * logs the step that failed. Presence, device ID and reset are driver requests on the open
 * descriptor, and the location is ignored.
 */
#include "usbport/backends/usblp/usblp_backend.h"

#include <sys/ioctl.h>

#include <cstdint>

#include "platform/diagnostics.h"

#include "usbport/backends/usblp/printer_node.h"
#include "usbport/backends/usblp/sysfs_enumerator.h"
#include "usbport/backends/usblp/sysfs_text.h"
#include "usbport/backends/usblp/usblp_ioctl.h"
#include "usbport/device_path.h"

namespace zel::usbport::usblp {

namespace {

// The driver keeps at most this much of the device ID, its length included.
constexpr unsigned kDeviceIdReplySize = 1024;

} // namespace

std::vector<DeviceInfo> UsblpBackend::enumerate() const {
    std::vector<DeviceInfo> devices;
    for (const UsblpDevice& d : enumerateUsblp(sysfsRoot_, devRoot_))
        devices.push_back({devicePath(d.vendor, d.product, d.serial), d.node});
    return devices;
}

int UsblpBackend::open(const DeviceInfo& device) const {
    OpenedNode opened = openPrinterNode(device.location);
    if (!opened.fd && platform::diagnosticsOn(platform::DiagnosticsLevel::Errors))
        platform::emitDiagnostics("SDKUsb_Open", device.location, platform::systemError(opened.step, opened.error));
    return opened.fd.release();
}

bool UsblpBackend::present(int fd, const std::string&) const { return answersBusAddress(fd); }

std::optional<std::string> UsblpBackend::deviceId(int fd, const std::string&) const {
    std::uint8_t reply[kDeviceIdReplySize] = {};
    // The request carries the buffer length, so the driver writes no more than 1024 bytes. Because
    // the buffer starts zeroed, any byte left unwritten reads as a NUL, which ends the text.
    if (ioctl(fd, getDeviceIdRequest(kDeviceIdReplySize), reply) < 0) return std::nullopt;
    return deviceIdFromReply(reply, sizeof reply);
}

// The soft reset takes no argument, so ioctl gets only the request.
bool UsblpBackend::resetDevice(int fd, const std::string&) const { return ioctl(fd, kSoftReset) == 0; }

} // namespace zel::usbport::usblp
