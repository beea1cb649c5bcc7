/*
 * Sends one test packet per call over an UnlockedExchange and reads its answer in the way each
 * function chooses. A shared template sends the packet, runs the read lambda and then writes the
 * exchange's code through result. If the send fails, the read is skipped and the write's code is
 * reported.
 */
#include "zelusb/operations/test_commands.h"

#include "zelusb.h"
#include "zelusb/operations/unlocked_exchange.h"
#include "zelusb/result_code.h"

namespace zel {

namespace {

template <class Read>
bool exchange(PrinterSession& session, const packets::Packet& packet, std::uint16_t* result, Read&& read) {
    UnlockedExchange x(session);
    // The && skips the read entirely when the write failed, leaving the write's 2600 as the code.
    const bool ok = x.send(packet) && read(x);
    setResult(result, x.code());
    return ok;
}

} // namespace

bool testCommand(PrinterSession& session, const packets::Packet& packet, std::uint16_t* result) {
    return exchange(session, packet, result, [](UnlockedExchange& x) {
        // The answer lands in a local block that is dropped on return; only whether the read
        // worked matters.
        std::uint8_t answer[ResponseReader::kBlockMax];
        std::uint32_t count = 0;
        return x.readDirect(answer, &count);
    });
}

bool testCommandAck(PrinterSession& session, const packets::Packet& packet, std::uint16_t* result) {
    return exchange(session, packet, result, [](UnlockedExchange& x) { return x.reader().readAck(&x.code()); });
}

bool testCommandPayload(PrinterSession& session, const packets::Packet& packet, std::uint16_t* result) {
    return exchange(session, packet, result, [](UnlockedExchange& x) {
        std::uint8_t payload[ResponseReader::kAnswerMax];
        std::uint32_t copied = 0;
        // The limit passed is the local buffer's own size. The copied count and the payload are
        // discarded once the code is known.
        return x.reader().readPayload(payload, sizeof payload, &copied, &x.code());
    });
}

bool undefinedCommand(PrinterSession& session, std::uint16_t* result) {
    // The answer is read with ReadProbeStatus, which reports its code through the exchange.
    return exchange(session, packets::undefinedCommandProbe(), result,
                    [](UnlockedExchange& x) { return x.reader().readProbeStatus(&x.code()); });
}

} // namespace zel
