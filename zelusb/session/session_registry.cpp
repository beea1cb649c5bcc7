/*
 * Maps application threads to per-slot printer sessions under one recursive library lock.
 * makeThread raises the slot count and opens sessions for slots that have none. open opens every
 * slot's session, binds the calling thread to a slot and starts the device watcher, handing it
 * that lock. close unbinds the caller and, once no thread is bound, tears all sessions down and
 * stops the watcher. Teardown refuses while any slot is still bound, and the watcher's callback
 * checks each session's selected device and prunes devices through slot 0's session.
 */
#include "zelusb/session/session_registry.h"

#include "zelusb.h"
#include "zelusb/result_code.h"
#include "platform/clock.h"
#include "platform/thread_id.h"
#include "zelusb/session/allocation.h"
#include "zelusb/session/device_checks.h"
#include "zelusb/session/printer_session.h"

namespace zel {

namespace {

SessionRegistry theRegistry;

} // namespace

SessionRegistry& registry() { return theRegistry; }

SessionRegistry::SessionRegistry() {
    for (auto& id : threadIds_) id = kFreeSlot;
    for (auto& s : sessions_) s = nullptr;
    printerTable();  // constructed first, so it outlives the registry
}

SessionRegistry::~SessionRegistry() {
    // At the process's end, sessions still present are left as they are:
    // another thread may still be inside an export, and a session's teardown
    // calls into libraries that may be gone by now.
    for (auto& session : owned_) static_cast<void>(session.release());
}

// Scans only the first slotCount_ slots and takes no lock itself; returns -1 when the calling
// thread is bound to none.
int SessionRegistry::findThreadSlot() const {
    const std::uint32_t me = platform::currentThreadId();
    const std::uint32_t count = slotCount_;
    for (std::uint32_t i = 0; i < count; ++i)
        if (threadIds_[i] == me) return static_cast<int>(i);
    return -1;
}

int SessionRegistry::claimThreadSlot() {
    std::lock_guard<platform::RecursiveLock> hold(lock_);
    // A thread already bound keeps its slot, so repeated opens from one thread use one slot;
    // otherwise it takes the lowest free slot, or -1 when all slotCount_ slots are bound.
    if (const int slot = findThreadSlot(); slot != -1) return slot;
    const std::uint32_t count = slotCount_;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (threadIds_[i] == kFreeSlot) {
            threadIds_[i] = platform::currentThreadId();
            return static_cast<int>(i);
        }
    }
    return -1;
}

PrinterSession* SessionRegistry::session(int slot) const {
    if (slot < 0 || slot >= kSlots) return nullptr;
    return sessions_[static_cast<std::size_t>(slot)];
}

PrinterSession* SessionRegistry::sessionOfCallingThread() const { return session(findThreadSlot()); }

// Creates the slot's session on first use and publishes it in sessions_; a session already present
// is opened again rather than recreated.
bool SessionRegistry::openSlotSession(int slot, std::uint16_t* result, std::optional<int> downloadArgument) {
    const auto i = static_cast<std::size_t>(slot);
    if (!owned_[i]) {
        owned_[i] = tryCreate<PrinterSession>();
        if (!owned_[i]) {
            setResult(result, ZELUSB_E_MEMORY);
            return false;
        }
        sessions_[i] = owned_[i].get();
    }
    PrinterSession* s = owned_[i].get();
    return downloadArgument ? s->openForDownload(*downloadArgument, result) : s->open(result);
}

int SessionRegistry::makeThread(std::uint16_t count) {
    std::lock_guard<platform::RecursiveLock> hold(lock_);
    // The count can only grow, up to kSlots: with 2 slots, makeThread(1) returns 0 and changes
    // nothing, while makeThread(3) opens only the slots still without a session.
    if (count < slotCount_ || count > kSlots) return 0;
    slotCount_ = count;
    for (int i = 0; i < count; ++i) {
        if (sessions_[static_cast<std::size_t>(i)]) continue;
        std::uint16_t ignored = 0;
        if (!openSlotSession(i, &ignored, std::nullopt)) return 0;
    }
    return 1;
}

int SessionRegistry::open(std::uint16_t* result, std::optional<int> downloadArgument) {
    std::lock_guard<platform::RecursiveLock> hold(lock_);
    const std::uint32_t count = slotCount_;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!openSlotSession(static_cast<int>(i), result, downloadArgument)) {
            std::uint16_t ignored = 0;
            // One failed slot tears down every session, but releaseAllSessions refuses while any
            // thread is bound, so the sessions then stay.
            releaseAllSessions(&ignored);
            return 0;
        }
    }
    int ok = 1;
    // The sessions stay open even when no slot is free for the caller; only the result reports it.
    if (claimThreadSlot() == -1) {
        setResult(result, ZELUSB_E_NO_SESSION);
        ok = 0;
    }
    if (!watcher_.running())
        watcher_.start(lock_, [this] { onDevicesChanged(); }, platform::openDeviceChangeSource());
    return ok;
}

void SessionRegistry::close() {
    std::lock_guard<platform::RecursiveLock> hold(lock_);
    const std::uint32_t me = platform::currentThreadId();
    for (auto& id : threadIds_)
        if (id == me) id = kFreeSlot;
    for (const auto& id : threadIds_)
        if (id != kFreeSlot) return;  // other threads still use their sessions
    std::uint16_t ignored = 0;
    releaseAllSessions(&ignored);
    if (watcher_.running()) {
        platform::sleepMs(10);
        watcher_.stop(kWatcherStopWait);
    }
}

int SessionRegistry::releaseThread(std::uint16_t* result) {
    std::lock_guard<platform::RecursiveLock> hold(lock_);
    platform::sleepMs(50);
    return releaseAllSessions(result) ? 1 : 0;
}

bool SessionRegistry::releaseAllSessions(std::uint16_t* result) {
    const std::uint32_t count = slotCount_;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (threadIds_[i] != kFreeSlot) {
            setResult(result, ZELUSB_E_SLOT_BOUND);
            return false;
        }
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!owned_[i]) continue;
        // releasingSlot_ holds the slot number plus one during that slot's teardown and 0
        // otherwise, so slot 0 passes true and every other slot false.
        releasingSlot_ = i + 1;
        // Only slot 0's teardown disposes the process's one colour world.
        owned_[i]->release(releasingSlot_ <= 1);
        sessions_[i] = nullptr;
        threadIds_[i] = kFreeSlot;
        owned_[i].reset();
    }
    releasingSlot_ = 0;
    setResult(result, ZELUSB_OK);
    return true;
}

int SessionRegistry::attachThreadCount(std::uint16_t* bound, std::uint16_t* slots) {
    std::lock_guard<platform::RecursiveLock> hold(lock_);
    std::uint16_t n = 0;
    for (const auto& id : threadIds_)
        if (id != kFreeSlot) ++n;
    if (bound) *bound = n;
    if (slots) *slots = static_cast<std::uint16_t>(slotCount_);
    return 1;
}

void SessionRegistry::onDevicesChanged() {
    const std::uint32_t count = slotCount_;
    for (std::uint32_t i = 0; i < count; ++i)
        if (PrinterSession* s = sessions_[i]) checkSelectedDevice(*s);
    if (PrinterSession* first = sessions_[0]) pruneDevices(*first);
}

} // namespace zel
