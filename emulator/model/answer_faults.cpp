/*
 * Schedules faults on the printer's answers and applies them. AnswerFaults holds the pending
 * faults. take is called once per command: it counts down waiting faults and hands out those that
 * hit this command. errorFault picks out the ErrorAnswer fault for the caller to answer with.
 * applyFaults rewrites the answer and its data blocks and turns them into Replies, carrying the
 * delay, the block gap and the unplug request in the Reply fields.
 */
#include "emulator/model/answer_faults.h"

#include "emulator/model/little_endian.h"
#include "emulator/model/wire.h"

#include <algorithm>

namespace zelsim {

namespace {

// Only the answers to these two commands are followed by data blocks.
bool sendsDataBlocks(std::uint16_t id) { return id == wire::kReadToneCurve || id == wire::kGetPrePrintData; }

// A message no longer than the header counts as having no payload.
std::size_t payloadSize(const Bytes& answer) {
    return answer.size() > wire::kAnswerHeaderSize ? answer.size() - wire::kAnswerHeaderSize : 0;
}

// Grows or shrinks the payload and writes its new length into the header.
// Added bytes continue the pattern "byte i of the payload is i mod 256".
void resizePayload(Bytes& answer, int delta) {
    // A message shorter than a header, such as a short garbage answer, is left alone. Example: a
    // 10-byte payload with delta -3 becomes 7 bytes and the length field reads 7; with delta +3,
    // bytes 10, 11 and 12 are added. The size is clamped to 0..0xFFFF.
    if (answer.size() < wire::kAnswerHeaderSize) return;
    const long long size = static_cast<long long>(payloadSize(answer)) + delta;
    const auto newSize = static_cast<std::size_t>(std::clamp(size, 0LL, 0xFFFFLL));
    const std::size_t oldSize = payloadSize(answer);
    answer.resize(wire::kAnswerHeaderSize + newSize);
    for (std::size_t i = oldSize; i < newSize; ++i)
        answer[wire::kAnswerHeaderSize + i] = static_cast<std::uint8_t>(i);
    putU16(answer, wire::kAnswerPayloadLength, static_cast<std::uint16_t>(newSize));
}

// Media list: entry count at payload byte 2. Error log and size answers: a
// 16-bit count at payload bytes 0 and 1.
void setCountField(std::uint16_t id, Bytes& answer, int value) {
    // The field is written only when the payload is long enough to hold it. The media count keeps
    // only the low byte of value, so 300 reads as 44.
    const std::size_t payload = payloadSize(answer);
    if (id == wire::kGetMediaInformation) {
        if (payload >= 3) answer[wire::kAnswerHeaderSize + 2] = static_cast<std::uint8_t>(value);
    } else if (payload >= 2) {
        putU16(answer, wire::kAnswerHeaderSize, static_cast<std::uint16_t>(value));
    }
}

// Job state at payload bytes 7 and 8.
void setJobState(Bytes& answer, int value) {
    if (payloadSize(answer) >= 9) putU16(answer, wire::kAnswerHeaderSize + 7, static_cast<std::uint16_t>(value));
}

void applyBlockFault(const AnswerFault& f, std::vector<Bytes>& messages) {
    // Index 0 is the answer itself, and an index past the last block is ignored. With two blocks,
    // messages has size 3, so a fault on block 3 does nothing.
    if (f.block == 0 || f.block >= messages.size()) return;
    Bytes& block = messages[f.block];
    switch (f.kind) {
    // Keeps the answer and the blocks before f.block; block 2 keeps the answer and block 1.
    case FaultKind::DropBlocks: messages.resize(f.block); break;
    // Only ever shortens a block; a value larger than the block leaves it whole.
    case FaultKind::ShortBlock: block.resize(std::min<std::size_t>(block.size(), static_cast<std::size_t>(f.value))); break;
    case FaultKind::BlockCount:
        // The count byte is written only when the block has one.
        if (block.size() >= 2) block[1] = static_cast<std::uint8_t>(f.value);
        break;
    default: break;
    }
}

} // namespace

// Kinds not listed here, such as ErrorAnswer, Drop, Delay, Payload, BadLength, Garbage and Unplug,
// can hit any command.
bool faultApplies(FaultKind kind, std::uint16_t id) {
    switch (kind) {
    case FaultKind::CountField:
        return id == wire::kGetMediaInformation || id == wire::kGetErrorLog || sendsDataBlocks(id);
    case FaultKind::JobState: return id == wire::kGetPrintIdStatus;
    case FaultKind::DropBlocks:
    case FaultKind::ShortBlock:
    case FaultKind::BlockCount:
    case FaultKind::Trickle: return sendsDataBlocks(id);
    default: return true;
    }
}

void AnswerFaults::add(const AnswerFault& fault) {
    if (fault.count > 0) pending_.push_back(fault);
}

std::vector<AnswerFault> AnswerFaults::take(std::uint16_t commandId) {
    std::vector<AnswerFault> due;
    for (AnswerFault& f : pending_) {
        // A waiting fault counts down on every command, whether or not it applies to it. The
        // command that brings skip to 0 is not hit, so a skip of 2 hits the third command at the
        // earliest.
        if (f.skip > 0) {
            --f.skip;
        } else if (faultApplies(f.kind, commandId)) {
            due.push_back(f);
            // add keeps only faults with a count above 0, and the erase below removes each one
            // that reaches 0, so this never wraps.
            --f.count;
        }
    }
    // Removing the used-up faults after the loop keeps the loop's references into pending_ valid.
    std::erase_if(pending_, [](const AnswerFault& f) { return f.count == 0; });
    return due;
}

const AnswerFault* errorFault(const std::vector<AnswerFault>& due) {
    // The search runs backwards, so when several ErrorAnswer faults are due, the last one given
    // wins.
    const auto it = std::find_if(due.rbegin(), due.rend(), [](const AnswerFault& f) {
        return f.kind == FaultKind::ErrorAnswer;
    });
    return it == due.rend() ? nullptr : &*it;
}

std::vector<Reply> applyFaults(std::uint16_t commandId, std::vector<Bytes> messages,
                               const std::vector<AnswerFault>& due) {
    bool drop = false;
    bool unplug = false;
    std::uint32_t delayMs = 0;
    std::uint32_t blockGapMs = 0;
    for (const AnswerFault& f : due) {
        // With no message there is nothing to change; flags set by earlier faults still take
        // effect below.
        if (messages.empty()) break;
        Bytes& answer = messages.front();
        switch (f.kind) {
        case FaultKind::ErrorAnswer: break;
        case FaultKind::Drop: drop = true; break;
        case FaultKind::Unplug: unplug = true; break;
        // Garbage replaces the answer and all its blocks with one message, and later faults in due
        // act on that message.
        case FaultKind::Garbage: messages.assign(1, Bytes(static_cast<std::size_t>(f.value), kGarbageByte)); break;
        case FaultKind::Delay: delayMs = static_cast<std::uint32_t>(f.value); break;
        case FaultKind::Trickle: blockGapMs = static_cast<std::uint32_t>(f.value); break;
        case FaultKind::BadLength: {
            const long long size = static_cast<long long>(answer.size()) + f.value;
            // At least one byte is kept: a 10-byte answer with value -20 becomes 1 byte. Added
            // bytes are zeros, and the length field is not updated.
            answer.resize(static_cast<std::size_t>(std::max(1LL, size)), 0);
            break;
        }
        case FaultKind::Payload: resizePayload(answer, f.value); break;
        case FaultKind::CountField: setCountField(commandId, answer, f.value); break;
        case FaultKind::JobState: setJobState(answer, f.value); break;
        case FaultKind::DropBlocks:
        case FaultKind::ShortBlock:
        case FaultKind::BlockCount: applyBlockFault(f, messages); break;
        }
    }
    std::vector<Reply> replies;
    // Unplug takes precedence over Drop and over every message: one Reply with no bytes, the delay
    // and its flag set is returned.
    if (unplug) return {Reply{{}, delayMs, true}};
    // Drop sends nothing, so any Delay set for the answer has no effect.
    if (drop) return replies;
    // Every message first gets the Trickle gap, then the first one gets the Delay instead. With
    // Delay 100 and Trickle 20 on two blocks, the delays are 100, 20 and 20.
    for (Bytes& m : messages) replies.push_back({std::move(m), blockGapMs});
    if (!replies.empty()) replies.front().delayMs = delayMs;
    return replies;
}

} // namespace zelsim
