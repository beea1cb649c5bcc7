/*
 * Feeds the library's reads from a loaded script or, once goLive has set a live printer, from
 * answers queued after each host write. In script mode next walks a cursor through length-prefixed
 * transfers. In live mode written queues the answers, and nextLive hands them out one by one while
 * recording them in the script's form.
 */
#include "scripted_printer.h"

namespace fuzzing {

void ScriptedPrinter::load(const std::uint8_t* script, std::size_t size) {
    script_ = script;
    size_ = size;
    at_ = 0;
}

ScriptedPrinter::Read ScriptedPrinter::next(const std::uint8_t*& bytes, std::size_t& length) {
    bytes = nullptr;
    length = 0;
    if (live_) return nextLive(bytes, length);
    // Fewer than two bytes cannot form a header, so the cursor jumps to the end: hungUp() holds
    // and every later read hangs up too.
    if (size_ - at_ < 2) {
        at_ = size_;
        return Read::HungUp;
    }
    const unsigned header = script_[at_] | script_[at_ + 1] << 8;
    at_ += 2;
    if (header == 0xFFFF) return Read::TimedOut;
    // Only the low 11 bits count, so header 0x8005 gives length 5.
    length = header & 0x7FF;
    if (length > size_ - at_) length = size_ - at_;
    bytes = script_ + at_;
    at_ += length;
    return Read::Transfer;
}

void ScriptedPrinter::written(const std::uint8_t* bytes, std::size_t length) {
    if (!live_) return;
    hostTransfers_.emplace_back(bytes, bytes + length);
    for (Bytes& answer : live_(bytes, length)) pending_.push_back(std::move(answer));
}

ScriptedPrinter::Read ScriptedPrinter::nextLive(const std::uint8_t*& bytes, std::size_t& length) {
    if (pending_.empty()) {
        // An empty queue is recorded as header 0xFFFF, which replays as a time-out.
        recorded_.insert(recorded_.end(), {0xFF, 0xFF});
        return Read::TimedOut;
    }
    // current_ owns the bytes handed out, keeping the pointer valid until the next read.
    current_ = std::move(pending_.front());
    pending_.pop_front();
    // Cut to 0x7FF so that the recorded header's length survives the 11-bit mask on replay.
    if (current_.size() > 0x7FF) current_.resize(0x7FF);
    recorded_.push_back(static_cast<std::uint8_t>(current_.size()));
    recorded_.push_back(static_cast<std::uint8_t>(current_.size() >> 8));
    recorded_.insert(recorded_.end(), current_.begin(), current_.end());
    bytes = current_.data();
    length = current_.size();
    return Read::Transfer;
}

void ScriptedPrinter::clearRecording() {
    pending_.clear();
    recorded_.clear();
    hostTransfers_.clear();
}

ScriptedPrinter& scriptedPrinter() {
    static ScriptedPrinter printer;
    return printer;
}

} // namespace fuzzing
