// The process-wide table of printers, indexed by device index (the usbport
// device handle): device, named lock, model code, serial number and pipes.
//
// Entries change under the library lock (enumeration, teardown, device
// watcher) and are read without it by printer operations, so the plain
// values are atomics and the lock and serial number sit behind a small guard.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/named_mutex.h"

namespace zel {

using SerialNumber = std::array<std::uint8_t, 8>;

struct PrinterEntry {
    std::atomic<int> device{-1};
    std::atomic<std::uint32_t> modelCode{0};
    std::atomic<int> writePipe{-1};
    std::atomic<int> readPipe{-1};
};

class PrinterTable {
public:
    static constexpr int kSize = 128;

    // Every entry absent, serial numbers filled with serialFill.
    void reset(std::uint8_t serialFill);

    PrinterEntry& operator[](std::size_t index) { return entries_[index]; }

    std::shared_ptr<platform::NamedMutex> mutex(std::size_t index) const;
    void setMutex(std::size_t index, std::shared_ptr<platform::NamedMutex> mutex);

    SerialNumber serial(std::size_t index) const;
    void setSerial(std::size_t index, const SerialNumber& serial);

private:
    std::array<PrinterEntry, kSize> entries_;
    mutable std::mutex guard_;  // mutexes_ and serials_
    std::array<std::shared_ptr<platform::NamedMutex>, kSize> mutexes_;
    std::array<SerialNumber, kSize> serials_{};
};

PrinterTable& printerTable();

// 1 once an enumeration during a session open found at least one printer;
// back to 0 when all printers are closed.
extern std::atomic<bool> printersListed;

} // namespace zel
