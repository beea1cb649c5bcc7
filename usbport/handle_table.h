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
    // An open device; free while fd holds no descriptor. Every open entry
    // owns its device's descriptor, so the table closes what is still open
    // when it goes.
    struct Entry {
        std::string path;
        std::string location;
        platform::UniqueFd fd;
    };
    // A duplicate of an open entry's descriptor, for a request made outside
    // the lock (a close meanwhile cannot pull the descriptor away).
    struct Borrowed {
        platform::UniqueFd fd;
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
