// The in-process record of every transfer, for tests: what each printer
// received and sent. Written by the server's loop thread, read from any
// thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "emulator/device/traffic_record.h"

namespace zelsim {

class TrafficRecorder {
public:
    void add(TrafficRecord record);
    // Every record of one printer, both directions, in order.
    std::vector<TrafficRecord> records(int printer) const;
    // The transfers one printer received (host to printer), in order.
    std::vector<Bytes> received(int printer) const;
    // Waits until printer has received at least `count` transfers.
    bool waitForReceived(int printer, std::size_t count, int timeoutMs) const;
    void clear();

private:
    std::size_t receivedCountLocked(int printer) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<TrafficRecord> records_;
};

} // namespace zelsim
