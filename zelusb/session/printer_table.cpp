#include "zelusb/session/printer_table.h"

namespace zel {

std::atomic<bool> printersListed{false};

PrinterTable& printerTable() {
    static PrinterTable table;
    return table;
}

void PrinterTable::reset(std::uint8_t serialFill) {
    std::lock_guard<std::mutex> hold(guard_);
    for (std::size_t i = 0; i < kSize; ++i) {
        entries_[i].device = -1;
        entries_[i].modelCode = 0;
        entries_[i].writePipe = -1;
        entries_[i].readPipe = -1;
        mutexes_[i].reset();
        serials_[i].fill(serialFill);
    }
}

std::shared_ptr<platform::NamedMutex> PrinterTable::mutex(std::size_t index) const {
    std::lock_guard<std::mutex> hold(guard_);
    return mutexes_[index];
}

void PrinterTable::setMutex(std::size_t index, std::shared_ptr<platform::NamedMutex> mutex) {
    std::shared_ptr<platform::NamedMutex> old;
    {
        std::lock_guard<std::mutex> hold(guard_);
        old = std::exchange(mutexes_[index], std::move(mutex));
    }
    // `old` is released here, outside the guard.
}

SerialNumber PrinterTable::serial(std::size_t index) const {
    std::lock_guard<std::mutex> hold(guard_);
    return serials_[index];
}

void PrinterTable::setSerial(std::size_t index, const SerialNumber& serial) {
    std::lock_guard<std::mutex> hold(guard_);
    serials_[index] = serial;
}

} // namespace zel
