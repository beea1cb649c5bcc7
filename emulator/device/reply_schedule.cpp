/*
 * Keeps replies in a heap ordered by due time, then by the sequence number that add stamps.
 * takeDue pops from the top, so replies come out in that order.
 */
#include "emulator/device/reply_schedule.h"

namespace zelsim {

void ReplySchedule::add(std::uint64_t dueUs, std::uint64_t connection, std::uint64_t epoch, Bytes bytes, bool unplug) {
    queue_.push(ScheduledReply{dueUs, sequence_++, connection, epoch, std::move(bytes), unplug});
}

std::optional<std::uint64_t> ReplySchedule::nextDueUs() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.top().dueUs;
}

std::vector<ScheduledReply> ReplySchedule::takeDue(std::uint64_t nowUs) {
    std::vector<ScheduledReply> due;
    while (!queue_.empty() && queue_.top().dueUs <= nowUs) {
        due.push_back(queue_.top());
        queue_.pop();
    }
    return due;
}

} // namespace zelsim
