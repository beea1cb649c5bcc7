// Commands of the query class: what the printer reports about itself.
#include "emulator/model/emulated_printer.h"

#include "emulator/model/little_endian.h"
#include "emulator/model/media_entry.h"
#include "emulator/model/wire.h"

#include <algorithm>

namespace zelsim {

namespace {

constexpr std::size_t payloadOffset(std::size_t answerOffset) { return answerOffset - wire::kAnswerHeaderSize; }

} // namespace

// Counters at answer bytes 10 to 37, the two job records at 38 and 46,
// bytes 70 and 76 as configured; 80 bytes in all.
EmulatedPrinter::Messages EmulatedPrinter::getStatus(const CommandPacket&, SteadyTime) {
    Bytes payload(wire::kStatusAnswerSize - wire::kAnswerHeaderSize, 0);
    for (std::size_t i = 0; i < state_.counters.size(); ++i)
        putU32(payload, payloadOffset(wire::kStatusCounters) + 4 * i, state_.counters[i]);
    const std::size_t records[2] = {wire::kStatusJobRecord1, wire::kStatusJobRecord2};
    for (int i = 0; i < 2; ++i) {
        const Bytes record = state_.jobs.record(i, state_.busy);
        std::copy(record.begin(), record.end(), payload.begin() + static_cast<std::ptrdiff_t>(payloadOffset(records[i])));
    }
    payload[payloadOffset(wire::kStatusByte70)] = state_.settings.statusByte70;
    payload[payloadOffset(wire::kStatusByte76)] = state_.settings.statusByte76;
    return answer(payload);
}

EmulatedPrinter::Messages EmulatedPrinter::getMediaInformation(const CommandPacket&, SteadyTime) {
    return answer(mediaPayload(state_.settings.media));
}

// 16 bytes: the model name, padded with zero bytes.
EmulatedPrinter::Messages EmulatedPrinter::getModelName(const CommandPacket&, SteadyTime) {
    Bytes payload(16, 0);
    const std::string& name = state_.settings.modelName;
    std::copy_n(name.begin(), std::min(name.size(), payload.size()), payload.begin());
    return answer(payload);
}

// 12 bytes: number of entries (2), entry number (2), category, detail, two
// zero bytes, life counter at the time (4). An entry number past the end
// gives zero fields.
EmulatedPrinter::Messages EmulatedPrinter::getErrorLog(const CommandPacket& packet, SteadyTime) {
    const std::uint16_t entry = packet.u16(4);
    Bytes payload(12, 0);
    putU16(payload, 0, static_cast<std::uint16_t>(std::min<std::size_t>(state_.errorLog.size(), 0xFFFF)));
    putU16(payload, 2, entry);
    if (entry < state_.errorLog.size()) {
        const ErrorLogEntry& e = state_.errorLog[entry];
        payload[4] = e.category;
        payload[5] = e.detail;
        putU32(payload, 8, e.lifeCount);
    }
    return answer(payload);
}

// 4 bytes: the parameter's value.
EmulatedPrinter::Messages EmulatedPrinter::getParameter(const CommandPacket& packet, SteadyTime) {
    Bytes payload;
    appendU32(payload, state_.parameters[packet.u8(4)]);
    return answer(payload);
}

EmulatedPrinter::Messages EmulatedPrinter::getSerialNo(const CommandPacket&, SteadyTime) {
    return answer(Bytes(state_.serial.begin(), state_.serial.end()));
}

EmulatedPrinter::Messages EmulatedPrinter::getPrintIdStatus(const CommandPacket& packet, SteadyTime) {
    return answer(state_.jobs.printIdStatus(packet.u8(4)));
}

// 44 bytes: the 11 extension counters.
EmulatedPrinter::Messages EmulatedPrinter::getExtensionCounter(const CommandPacket&, SteadyTime) {
    Bytes payload;
    for (std::uint32_t value : state_.extensionCounters) appendU32(payload, value);
    return answer(payload);
}

} // namespace zelsim
