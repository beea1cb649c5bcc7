/*
 * Implements the process-wide printer table as one instance made on the first call of
 * printerTable(). Its lock, link, serial and pending entries are read and replaced under one
 * guard, while device indexes are atomics read without it. Setters that replace a reference, and
 * reset and clear, move the old references into locals declared before the guard, so they are
 * destroyed only after the guard is released.
 */
#include "zelusb/session/printer_table.h"

#include <utility>

namespace zel {

std::atomic<bool> printersListed{false};

PrinterTable& printerTable() {
    static PrinterTable table;
    return table;
}

void PrinterTable::reset(std::uint8_t serialFill) {
    // Locks and links are released outside the guard: dropping the last
    // reference of a link closes its pipes.
    std::array<std::shared_ptr<platform::NamedMutex>, kSize> oldMutexes;
    std::array<LinkRef, kSize> oldLinks;
    std::lock_guard<std::mutex> hold(guard_);
    for (std::size_t i = 0; i < kSize; ++i) {
        // Device -1 marks an entry absent, which is the value open() tests.
        devices_[i] = -1;
        serials_[i].fill(serialFill);
        serialPending_[i] = false;
    }
    // Swapping leaves the table holding null references and hands the old ones to the locals,
    // which drop them when the function returns.
    oldMutexes.swap(mutexes_);
    oldLinks.swap(links_);
}

std::shared_ptr<platform::NamedMutex> PrinterTable::mutex(std::size_t index) const {
    std::lock_guard<std::mutex> hold(guard_);
    return mutexes_[index];
}

void PrinterTable::setMutex(std::size_t index, std::shared_ptr<platform::NamedMutex> mutex) {
    std::shared_ptr<platform::NamedMutex> old;
    std::lock_guard<std::mutex> hold(guard_);
    old = std::exchange(mutexes_[index], std::move(mutex));
}

LinkRef PrinterTable::link(std::size_t index) const {
    std::lock_guard<std::mutex> hold(guard_);
    return links_[index];
}

void PrinterTable::setLink(std::size_t index, LinkRef link) {
    LinkRef old;
    std::lock_guard<std::mutex> hold(guard_);
    old = std::exchange(links_[index], std::move(link));
}

SerialNumber PrinterTable::serial(std::size_t index) const {
    std::lock_guard<std::mutex> hold(guard_);
    return serials_[index];
}

void PrinterTable::setSerial(std::size_t index, const SerialNumber& serial) {
    std::lock_guard<std::mutex> hold(guard_);
    serials_[index] = serial;
}

bool PrinterTable::serialPending(std::size_t index) const {
    std::lock_guard<std::mutex> hold(guard_);
    return serialPending_[index];
}

void PrinterTable::setSerialPending(std::size_t index, bool pending) {
    std::lock_guard<std::mutex> hold(guard_);
    serialPending_[index] = pending;
}

void PrinterTable::clear(std::size_t index) {
    std::shared_ptr<platform::NamedMutex> oldMutex;
    LinkRef oldLink;
    std::lock_guard<std::mutex> hold(guard_);
    // Unlike reset, the serial number becomes zero bytes rather than a chosen fill, and the
    // pending flag is cleared too.
    devices_[index] = -1;
    oldMutex = std::move(mutexes_[index]);
    oldLink = std::move(links_[index]);
    serials_[index] = SerialNumber{};
    serialPending_[index] = false;
}

} // namespace zel
