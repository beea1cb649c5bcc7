// Replies waiting for their time: each is sent when it is due, so a late
// answer to one connection holds up nothing else. Replies due at the same
// moment leave in the order they were scheduled.
#pragma once

#include <cstdint>
#include <optional>
#include <queue>
#include <vector>

#include "emulator/model/transfer_handler.h"

namespace zelsim {

struct ScheduledReply {
    std::uint64_t dueUs = 0;
    std::uint64_t sequence = 0;
    std::uint64_t connection = 0;
    std::uint64_t epoch = 0;  // the connection's epoch when scheduled; a device reset moves it on
    Bytes bytes;
    bool unplug = false;  // unplug the connection's printer instead of sending
};

class ReplySchedule {
public:
    void add(std::uint64_t dueUs, std::uint64_t connection, std::uint64_t epoch, Bytes bytes, bool unplug = false);
    std::optional<std::uint64_t> nextDueUs() const;
    // Removes and returns every reply due at nowUs, in order.
    std::vector<ScheduledReply> takeDue(std::uint64_t nowUs);

private:
    struct Later {
        bool operator()(const ScheduledReply& a, const ScheduledReply& b) const {
            return a.dueUs != b.dueUs ? a.dueUs > b.dueUs : a.sequence > b.sequence;
        }
    };
    std::priority_queue<ScheduledReply, std::vector<ScheduledReply>, Later> queue_;
    std::uint64_t sequence_ = 0;
};

} // namespace zelsim
