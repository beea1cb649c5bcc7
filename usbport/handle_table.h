// The table of up to 128 opened devices behind the SDKUsb_* functions. The
// position of an entry is the device handle. Every method is safe to call
// from any thread; none blocks while it holds the table's lock except for
// opening a device (enumeration and open are quick on both backends).
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "platform/unique_fd.h"
#include "usbport/backend.h"

namespace zel::usbport {

class HandleTable {
public:
    static constexpr int kEntries = 128;

    explicit HandleTable(std::unique_ptr<Backend> backend);
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // The methods behind the exports of the same names (usbport.h).
    int open(unsigned index);
    void close(int device);
    int pipeHandle(int device, unsigned char interfaceNumber, unsigned char pipe);
    void closePipe(int pipe);
    int checkDevice(int device);
    int resetDevice(int device);
    int deviceIdString(int device, char* buffer, int* size);
    int deviceHandle(int device);
    int checkDeviceName(unsigned index);
    int deviceName(int device, char* buffer);

private:
    // The descriptor of an open device, shared by its entry and the requests
    // under way on it: closed when the entry is closed and no request uses
    // it any more.
    using DeviceFd = std::shared_ptr<const platform::UniqueFd>;
    // An open device; free while it has no descriptor. The table closes what
    // is still open when it goes.
    struct Entry {
        std::string path;
        std::string location;
        DeviceFd fd;
    };
    // An open entry's descriptor itself, for a request made outside the lock
    // (a close meanwhile cannot pull it away). Not a duplicate: a driver may
    // tell a device's open files apart, and umockdev, standing in for the
    // driver in tests, answers requests on the descriptor open() returned
    // only.
    struct Borrowed {
        DeviceFd fd;
        std::string location;
    };

    static bool inRange(int device) { return device >= 0 && device < kEntries; }
    Borrowed borrow(int device);
    std::optional<std::string> pathAt(unsigned index) const;
    int findLocked(const std::string& path) const;

    std::unique_ptr<Backend> backend_;
    mutable std::mutex lock_;
    std::array<Entry, kEntries> entries_;
};

} // namespace zel::usbport
