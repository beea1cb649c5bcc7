// The process-wide table of printers, indexed by device index (the usbport
// device handle): device, named lock, link (pipes and model code) and serial
// number.
//
// Entries change under the library lock (enumeration, teardown, device
// watcher) and are read without it by printer operations, so the device is an
// atomic and the lock, link and serial number sit behind a small guard. The
// entry owns its link; whoever reads it gets a reference that keeps the
// pipes open for as long as it is held.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/named_mutex.h"
#include "zelusb/protocol/printer_link.h"

namespace zel {

using SerialNumber = std::array<std::uint8_t, 8>;

class PrinterTable {
public:
    static constexpr int kSize = 128;

    PrinterTable() {
        for (auto& device : devices_) device = -1;
    }

    // Every entry absent, serial numbers filled with serialFill.
    void reset(std::uint8_t serialFill);

    // The device index while usbport has the device open, else -1.
    int device(std::size_t index) const { return devices_[index]; }
    bool open(std::size_t index) const { return index < kSize && devices_[index] != -1; }
    void setDevice(std::size_t index, int device) { devices_[index] = device; }

    std::shared_ptr<platform::NamedMutex> mutex(std::size_t index) const;
    void setMutex(std::size_t index, std::shared_ptr<platform::NamedMutex> mutex);

    // The entry's link (nullptr when it has none): a reference that keeps
    // its pipes open while held.
    LinkRef link(std::size_t index) const;
    void setLink(std::size_t index, LinkRef link);

    SerialNumber serial(std::size_t index) const;
    void setSerial(std::size_t index, const SerialNumber& serial);

    // A printer listed while another thread or process held its lock: its
    // serial number (zero bytes meanwhile) and clock are still to be
    // exchanged, which a later enumeration tries again.
    bool serialPending(std::size_t index) const;
    void setSerialPending(std::size_t index, bool pending);

    // Forgets everything of one entry: device, lock, link and serial number
    // (zeroed, not pending). The caller closes the device.
    void clear(std::size_t index);

private:
    std::array<std::atomic<int>, kSize> devices_{};
    mutable std::mutex guard_;  // mutexes_, links_, serials_ and serialPending_
    std::array<std::shared_ptr<platform::NamedMutex>, kSize> mutexes_;
    std::array<LinkRef, kSize> links_;
    std::array<SerialNumber, kSize> serials_{};
    std::array<bool, kSize> serialPending_{};
};

PrinterTable& printerTable();

// 1 once an enumeration during a session open found at least one printer;
// back to 0 when all printers are closed.
extern std::atomic<bool> printersListed;

} // namespace zel
