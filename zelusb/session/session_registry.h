// The process-wide table of 100 session slots that binds application threads
// to printer sessions, with the one library lock. It sits below the exports
// and the operations, which find the calling thread's session here.
//
// Slot thread ids and session pointers are read without the lock by the
// forwarding exports and changed under it, so they are atomics. The registry
// owns each slot's session; the atomic pointers only publish it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/recursive_lock.h"
#include "zelusb/session/device_watcher.h"

namespace zel {

class PrinterSession;

class SessionRegistry {
public:
    static constexpr int kSlots = 100;
    static constexpr std::uint32_t kFreeSlot = 0xFFFFFFFFu;
    // Longest wait of the last close for the device watcher to end.
    static constexpr std::chrono::milliseconds kWatcherStopWait{60000};

    SessionRegistry();
    // Destroying it stops the watcher (DeviceWatcher does that itself);
    // sessions still present are neither torn down nor freed.
    ~SessionRegistry();

    platform::RecursiveLock& lock() { return lock_; }

    // The calling thread's slot below the slot count, or -1. Takes no lock.
    int findThreadSlot() const;
    // findThreadSlot, else binds the calling thread to the first free slot
    // below the slot count; -1 when none is free. Under the lock.
    int claimThreadSlot();

    PrinterSession* session(int slot) const;
    PrinterSession* sessionOfCallingThread() const;
    std::uint32_t slotCount() const { return slotCount_; }
    std::uint32_t releasingSlot() const { return releasingSlot_; }

    // The lifecycle exports.
    int makeThread(std::uint16_t count);
    int open(std::uint16_t* result, std::optional<int> downloadArgument);
    void close();
    int releaseThread(std::uint16_t* result);
    int attachThreadCount(std::uint16_t* bound, std::uint16_t* slots);

    bool watcherRunning() const { return watcher_.running(); }

private:
    // The body of releaseThread, under the lock.
    bool releaseAllSessions(std::uint16_t* result);
    bool openSlotSession(int slot, std::uint16_t* result, std::optional<int> downloadArgument);
    void onDevicesChanged();

    std::array<std::atomic<std::uint32_t>, kSlots> threadIds_;
    std::array<std::unique_ptr<PrinterSession>, kSlots> owned_;  // changed under the lock
    std::array<std::atomic<PrinterSession*>, kSlots> sessions_;  // owned_, for readers without the lock
    std::atomic<std::uint32_t> slotCount_{1};
    std::atomic<std::uint32_t> releasingSlot_{0};
    platform::RecursiveLock lock_;
    DeviceWatcher watcher_;
};

SessionRegistry& registry();

} // namespace zel
