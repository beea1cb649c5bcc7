/*
 * Keeps up to 128 open devices in a fixed array indexed by handle; each entry holds the path, the
 * backend location and a shared descriptor. open resolves an index through the backend and reuses
 * an entry already open for the same path; otherwise it takes the first free slot. close clears
 * the slot, and the descriptor closes once no borrowed copy is left. Requests that talk to the
 * device borrow the descriptor under the lock and then run outside it. Pipe handles are duplicates
 * of the device descriptor, owned by the caller.
 */
#include "usbport/handle_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "usbport/device_id_reply.h"
#include "usbport/pipe_name.h"
#include "usbport.h"

namespace zel::usbport {

HandleTable::HandleTable(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

std::optional<std::string> HandleTable::pathAt(unsigned index) const {
    const auto device = backend_->deviceAt(index);
    if (!device) return std::nullopt;
    return device->path;
}

// The caller must hold lock_. Only entries that have a descriptor can match.
int HandleTable::findLocked(const std::string& path) const {
    for (int i = 0; i < kEntries; ++i)
        if (entries_[i].fd && entries_[i].path == path) return i;
    return -1;
}

int HandleTable::open(unsigned index) {
    const auto found = backend_->deviceAt(index);
    if (!found) return -1;
    const DeviceInfo& device = *found;
    // A path that would not fit USBPORT_DEVICE_PATH_SIZE with its NUL is refused here, so every
    // stored path and its NUL fit a buffer of that size in deviceName.
    if (device.path.empty() || device.path.size() >= USBPORT_DEVICE_PATH_SIZE) return -1;
    std::lock_guard<std::mutex> hold(lock_);
    // Opening an already-open path returns its existing handle, so both openers share one entry,
    // and one close frees it for both.
    if (const int open = findLocked(device.path); open != -1) return open;
    // Look for room first, so a full table never opens (and leaks) a device.
    int free = -1;
    for (int i = 0; i < kEntries && free == -1; ++i)
        if (!entries_[i].fd) free = i;
    if (free == -1) return -1;
    // The backend open runs under the lock, so a concurrent open of the same path cannot take a
    // second slot.
    platform::UniqueFd fd(backend_->open(device));
    if (!fd) return -1;
    auto shared = std::make_shared<const platform::UniqueFd>(std::move(fd));
    entries_[free] = Entry{device.path, device.location, std::move(shared)};
    return free;
}

void HandleTable::close(int device) {
    if (!inRange(device)) return;
    std::lock_guard<std::mutex> hold(lock_);
    // Replacing the entry drops its share of the descriptor; a request that still holds a Borrowed
    // copy keeps it open until that request ends.
    entries_[device] = Entry{};
}

HandleTable::Borrowed HandleTable::borrow(int device) {
    if (!inRange(device)) return {};
    std::lock_guard<std::mutex> hold(lock_);
    const Entry& entry = entries_[device];
    if (!entry.fd) return {};
    return Borrowed{entry.fd, entry.location};
}

int HandleTable::pipeHandle(int device, unsigned char interfaceNumber, unsigned char pipe) {
    if (!inRange(device)) return -1;
    std::lock_guard<std::mutex> hold(lock_);
    const Entry& entry = entries_[device];
    if (!entry.fd) return -1;
    // Both pipes are the device's one descriptor: the name is formed and
    // checked like a file name the driver would open.
    const auto address = parsePipeName(pipeName(entry.path, interfaceNumber, pipe));
    // The name is formed and then parsed back. It is refused if it names another device path or if
    // pipeExists rejects the address.
    if (!address || address->devicePath != entry.path || !pipeExists(*address)) return -1;
    // The duplicate is a new number for the same open file, so closing it through closePipe leaves
    // the entry's descriptor open.
    return fcntl(entry.fd->get(), F_DUPFD_CLOEXEC, 0);
}

void HandleTable::closePipe(int pipe) {
    if (pipe < 0) return;
    std::lock_guard<std::mutex> hold(lock_);
    // A device descriptor handed in by mistake stays with its entry. A pipe
    // handle is the caller's: the table only closes it on request.
    for (const Entry& entry : entries_)
        if (entry.fd && entry.fd->get() == pipe) return;
    ::close(pipe);
}

int HandleTable::checkDevice(int device) {
    const Borrowed borrowed = borrow(device);
    if (!borrowed.fd) return 0;
    // borrow has already released the lock, so a slow backend request does not hold up other
    // handles.
    const bool present = backend_->present(borrowed.fd->get(), borrowed.location);
    return present ? 1 : 0;
}

int HandleTable::resetDevice(int device) {
    const Borrowed borrowed = borrow(device);
    if (!borrowed.fd) return 0;
    const bool done = backend_->resetDevice(borrowed.fd->get(), borrowed.location);
    return done ? 1 : 0;
}

int HandleTable::deviceIdString(int device, char* buffer, int* size) {
    if (!size) return 0;
    const Borrowed borrowed = borrow(device);
    if (!borrowed.fd) return 0;
    const auto id = backend_->deviceId(borrowed.fd->get(), borrowed.location);
    return id && deliverDeviceId(*id, buffer, size) ? 1 : 0;
}

int HandleTable::deviceHandle(int device) {
    if (!inRange(device)) return -1;
    std::lock_guard<std::mutex> hold(lock_);
    // The number stays owned by the entry. Once the entry is closed and no request holds it, the
    // number no longer refers to this device.
    return entries_[device].fd ? entries_[device].fd->get() : -1;
}

int HandleTable::checkDeviceName(unsigned index) {
    const auto path = pathAt(index);
    if (!path) return -1;
    std::lock_guard<std::mutex> hold(lock_);
    // The backend lookup runs before the lock is taken. The result is the handle if that device is
    // open, otherwise -1.
    return findLocked(*path);
}

int HandleTable::deviceName(int device, char* buffer) {
    if (!inRange(device) || !buffer) return 0;
    std::lock_guard<std::mutex> hold(lock_);
    const Entry& entry = entries_[device];
    if (!entry.fd) return 0;
    // Copies the path with its NUL. The open check on USBPORT_DEVICE_PATH_SIZE bounds its length,
    // so the caller's buffer needs that many bytes.
    std::memcpy(buffer, entry.path.c_str(), entry.path.size() + 1);
    return 1;
}

} // namespace zel::usbport
