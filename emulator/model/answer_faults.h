// Faults put on the printer's answers on demand, so that a host's handling of
// a misbehaving printer can be tried at every step of a multi-exchange
// operation. Faults add up: each waits until `skip` commands have passed (any
// command), then hits the next `count` commands it applies to and is used up.
// Data bytes of a data phase are no commands and use up nothing.
#pragma once

#include "emulator/model/answer.h"
#include "emulator/model/transfer_handler.h"

#include <cstdint>
#include <vector>

namespace zelsim {

enum class FaultKind : std::uint8_t {
    ErrorAnswer,  // the command is not carried out; an error answer (class `value`, category, detail) instead
    Drop,         // the command is carried out, nothing is sent (no answer, no data blocks)
    BadLength,    // `value` zero bytes added to the answer (negative: bytes cut); its length field stays
    Delay,        // the answer is sent `value` milliseconds late
    Payload,      // `value` payload bytes added (negative: cut); the length field tells the new length
    CountField,   // the answer's count field reads `value`; the entries that follow stay
    JobState,     // the answer to "Get Printer ID Status Command" reports job state `value`
    DropBlocks,   // the data blocks after a size answer are not sent from block `block` on
    ShortBlock,   // data block `block` is sent as its first `value` bytes (0 or 1)
    BlockCount,   // data block `block` carries `value` in its count byte
    Trickle,      // each data block is sent `value` milliseconds after the one before it
    Garbage,      // the command is carried out; `value` bytes 0xA5 are sent instead of its answer and blocks
    Unplug,       // the command is carried out; instead of answering, the printer is unplugged
};

// The byte a garbage answer is made of: no answer kind, and a payload length
// (0xA5A5) that no answer of at most 300 bytes can match.
inline constexpr std::uint8_t kGarbageByte = 0xA5;

struct AnswerFault {
    FaultKind kind = FaultKind::Drop;
    unsigned skip = 0;   // commands that pass before the fault hits
    unsigned count = 1;  // commands it hits after that
    int value = 0;
    unsigned block = 0;  // block faults: 1 is the first block after the size answer
    std::uint8_t category = 0;  // error answers
    std::uint8_t detail = 0;

    bool operator==(const AnswerFault&) const = default;
};

// Whether a fault of this kind can hit the answer to this command (count
// fields, job states and data blocks exist only in some answers).
bool faultApplies(FaultKind kind, std::uint16_t commandId);

class AnswerFaults {
public:
    // A fault with a count of 0 is not kept.
    void add(const AnswerFault& fault);
    void clear() { pending_.clear(); }
    bool any() const { return !pending_.empty(); }
    const std::vector<AnswerFault>& pending() const { return pending_; }

    // One command arrived: returns the faults that hit it, in the order they
    // were given, and uses them up; counts down the faults still waiting.
    std::vector<AnswerFault> take(std::uint16_t commandId);

private:
    std::vector<AnswerFault> pending_;
};

// The error answer of the last ErrorAnswer fault among `due`, if any.
const AnswerFault* errorFault(const std::vector<AnswerFault>& due);

// Applies the faults of `due` other than ErrorAnswer to the messages of the
// answer to command `commandId` (the answer first, then its data blocks), in
// the order given; Drop and Delay act last.
std::vector<Reply> applyFaults(std::uint16_t commandId, std::vector<Bytes> messages,
                               const std::vector<AnswerFault>& due);

} // namespace zelsim
