/*
 * Turns the emulator's directory entries into DeviceInfo records: the path comes from devicePath
 * and the location is the entry's directory. Opening a device makes a non-blocking SOCK_SEQPACKET
 * connection to the entry's data socket. Presence, device ID and reset go through controlRequest
 * on that location. Only present looks at the descriptor it is given; deviceId and resetDevice go
 * by the location alone. A failed open reports the failing call and its errno when error
 * diagnostics are on.
 */
#include "usbport/backends/sim/sim_backend.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/diagnostics.h"
#include "platform/sim_device_layout.h"
#include "platform/unique_fd.h"
#include "usbport/backends/sim/control_request.h"
#include "usbport/backends/sim/sim_enumerator.h"
#include "usbport/device_path.h"

namespace zel::usbport::sim {

namespace {

namespace layout = zel::platform::sim;

// The emulator answers control requests at once; this only bounds a hung one.
constexpr int kControlTimeoutMs = 2000;

// Reads errno at the moment of the call, so the failure must still be in errno; that is why open
// sets ENAMETOOLONG itself first. Returns -1, the open-failure value, so a caller can write return
// failedOpen(...).
int failedOpen(const std::string& path, const char* call) {
    if (platform::diagnosticsOn(platform::DiagnosticsLevel::Errors))
        platform::emitDiagnostics("SDKUsb_Open", path, platform::systemError(call, errno));
    return -1;
}

} // namespace

std::vector<DeviceInfo> SimBackend::enumerate() const {
    std::vector<DeviceInfo> devices;
    for (const SimDevice& d : enumerateSim(directory_))
        devices.push_back({devicePath(d.vendor, d.product, d.serial), d.entry});
    return devices;
}

std::optional<DeviceInfo> SimBackend::deviceAt(std::size_t index) const {
    const auto d = simDeviceAt(directory_, index);
    if (!d) return std::nullopt;
    return DeviceInfo{devicePath(d->vendor, d->product, d->serial), d->entry};
}

int SimBackend::open(const DeviceInfo& device) const {
    const std::string path = device.location + "/" + layout::kDataSocket;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its NUL, so a path of exactly sizeof sun_path bytes is
    // refused as well; that is why the test is >=.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return failedOpen(path, "connect");
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // A non-blocking connect on a local socket completes at once or fails
    // (EAGAIN when the emulator's backlog is full): it never waits.
    platform::UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return failedOpen(path, "socket");
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return failedOpen(path, "connect");
    // release hands the socket to the caller; on every earlier return UniqueFd closes it.
    return fd.release();
}

bool SimBackend::present(int fd, const std::string& location) const {
    pollfd p{fd, POLLRDHUP, 0};
    // A zero timeout makes poll only report the connection's state. A hung-up or failed connection
    // counts as absent even when the emulator would still answer the control request.
    if (poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL))) return false;
    return controlRequest(location, layout::kRequestPresent, kControlTimeoutMs).has_value();
}

std::optional<std::string> SimBackend::deviceId(int, const std::string& location) const {
    return controlRequest(location, layout::kRequestDeviceId, kControlTimeoutMs);
}

bool SimBackend::resetDevice(int, const std::string& location) const {
    return controlRequest(location, layout::kRequestReset, kControlTimeoutMs).has_value();
}

} // namespace zel::usbport::sim
