/*
 * Keeps every transfer in one mutex-guarded vector. add appends a record and wakes waiters on
 * added_. The query methods scan the whole vector under the lock and return copies filtered by
 * printer. waitForReceived blocks until a printer has enough host-to-printer records.
 */
#include "emulator/device/traffic_recorder.h"

#include <chrono>
#include <utility>

namespace zelsim {

void TrafficRecorder::add(TrafficRecord record) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        records_.push_back(std::move(record));
    }
    // Notifying after the lock is released lets a woken waiter take the mutex at once.
    added_.notify_all();
}

std::vector<TrafficRecord> TrafficRecorder::records(int printer) const {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<TrafficRecord> out;
    for (const TrafficRecord& r : records_)
        if (r.printer == printer) out.push_back(r);
    return out;
}

std::vector<Bytes> TrafficRecorder::received(int printer) const {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<Bytes> out;
    for (const TrafficRecord& r : records_)
        if (r.printer == printer && r.direction == Direction::Out) out.push_back(r.bytes);
    return out;
}

// The caller must hold mutex_; the count comes from a full scan on every call.
std::size_t TrafficRecorder::receivedCountLocked(int printer) const {
    std::size_t count = 0;
    for (const TrafficRecord& r : records_)
        if (r.printer == printer && r.direction == Direction::Out) ++count;
    return count;
}

bool TrafficRecorder::waitForReceived(int printer, std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> hold(mutex_);
    // The predicate is checked before the first wait and after every wake, so a spurious wake
    // cannot end the wait early, and a count of 0 returns true at once; false means the timeout
    // passed without enough records.
    return added_.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                           [&] { return receivedCountLocked(printer) >= count; });
}

void TrafficRecorder::clear() {
    std::lock_guard<std::mutex> hold(mutex_);
    records_.clear();
}

} // namespace zelsim
