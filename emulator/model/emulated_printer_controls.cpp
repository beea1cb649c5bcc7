// Commands of the control class: printing, jobs and device settings.
#include "emulator/model/emulated_printer.h"

#include "emulator/model/little_endian.h"
#include "emulator/model/wire.h"

#include <algorithm>
#include <cstdio>

namespace zelsim {

// Refused with the status byte as error class while the printer has an error
// or a busy state, with "!" while both job records are taken, and as a
// parameter error for print ID 0, zero copies, a print ID still active or a
// size (width × print length) that no medium of the media list has.
// Accepted: the job takes a record and width × length × 3 page bytes follow.
EmulatedPrinter::Messages EmulatedPrinter::print(const CommandPacket& packet, SteadyTime now) {
    if (!canPrint()) return refuse(statusByte());
    if (state_.busy || state_.jobs.full()) return refuse(wire::kClassBusy);
    PrintJob job;
    job.printId = packet.u8(4);
    job.copies = packet.u16(5);
    job.width = packet.u16(7);
    job.length = packet.u16(9);
    job.byte12 = packet.u8(12);
    job.byte19 = packet.u8(19);
    job.flags = packet.u8(20);
    const auto& media = state_.settings.media;
    const bool knownSize = std::any_of(media.begin(), media.end(), [&](const MediaEntry& m) {
        return m.width == job.width && m.height == job.length;
    });
    if (job.printId == 0 || job.copies == 0 || !knownSize || state_.jobs.isActive(job.printId))
        return refuse(wire::kClassParameterError);

    dataJob_ = state_.jobs.accept(job);
    CaptureRecord record;
    record.kind = CaptureRecord::Kind::Page;
    record.label = "page";
    record.expected = std::uint64_t(job.width) * job.length * 3;
    record.printId = job.printId;
    record.width = job.width;
    record.length = job.length;
    record.copies = job.copies;
    Messages reply = ack();
    startDataPhase(std::move(record), 0, now);
    return reply;
}

// A print ID that no job record holds is a parameter error; one whose job is
// finished is acknowledged without effect.
EmulatedPrinter::Messages EmulatedPrinter::cancelPrintJob(const CommandPacket& packet, SteadyTime now) {
    if (!state_.jobs.cancelByPrintId(packet.u8(4), now, printTime())) return refuse(wire::kClassParameterError);
    return ack();
}

EmulatedPrinter::Messages EmulatedPrinter::flashLed(const CommandPacket&, SteadyTime) {
    ++state_.ledFlashes;
    return ack();
}

// Target 3: printer reset (unfinished jobs cancelled, diagnosis stopped,
// awake, received firmware starts running); 4 with argument 1: both tone
// curves back to their defaults; 16: laminate pattern removed.
EmulatedPrinter::Messages EmulatedPrinter::reset(const CommandPacket& packet, SteadyTime) {
    switch (packet.u8(4)) {
    case wire::kResetPrinter:
        state_.jobs.cancelAll();
        state_.diagnosis.running = false;
        state_.mode = wire::kModeAwake;
        activateFirmware();
        ++state_.resets;
        return ack();
    case wire::kResetToneCurves:
        if (packet.u8(5) != 1) return refuse(wire::kClassParameterError);
        state_.toneCurves = {defaultToneCurve(), defaultToneCurve()};
        return ack();
    case wire::kResetLaminatePattern:
        state_.laminatePatternBytes = 0;
        return ack();
    default:
        return refuse(wire::kClassParameterError);
    }
}

// Curve 1 or 2 with argument 1: a size answer (1536), then the curve in data blocks.
EmulatedPrinter::Messages EmulatedPrinter::readToneCurve(const CommandPacket& packet, SteadyTime) {
    const std::uint8_t curve = packet.u8(4);
    if ((curve != 1 && curve != 2) || packet.u8(5) != 1) return refuse(wire::kClassParameterError);
    return sizeAnswerWithBlocks(header(), state_.toneCurves[curve - 1], state_.settings.blockSize);
}

EmulatedPrinter::Messages EmulatedPrinter::operationButton(const CommandPacket& packet, SteadyTime) {
    const std::uint8_t value = packet.u8(4);
    if (value > 1) return refuse(wire::kClassParameterError);
    state_.operationButton = value;
    return ack();
}

EmulatedPrinter::Messages EmulatedPrinter::setParameter(const CommandPacket& packet, SteadyTime) {
    state_.parameters[packet.u8(4)] = packet.u32(5);
    return ack();
}

EmulatedPrinter::Messages EmulatedPrinter::setLaminateString(const CommandPacket& packet, SteadyTime) {
    const std::uint8_t length = packet.u8(11);
    if (length > wire::kLaminateTextSize) return refuse(wire::kClassParameterError);
    LaminateString& s = state_.laminateString;
    s.set = true;
    s.first = packet.u8(4);
    s.second = packet.u16(5);
    s.third = packet.u16(7);
    s.fourth = packet.u8(9);
    s.fifth = packet.u8(10);
    s.text.assign(reinterpret_cast<const char*>(packet.at(12)), length);
    return ack();
}

// Count 1 to 36, or 0xFF for no cut list.
EmulatedPrinter::Messages EmulatedPrinter::setCutList(const CommandPacket& packet, SteadyTime) {
    const std::uint8_t count = packet.u8(4);
    if (count != 0xFF && (count == 0 || count > wire::kCutPositions)) return refuse(wire::kClassParameterError);
    state_.cutCount = count;
    for (std::size_t i = 0; i < wire::kCutPositions; ++i) state_.cutPositions[i] = packet.u16(5 + 2 * i);
    return ack();
}

// Argument 0 wakes the printer (mode byte 0), 1 puts it into stand-by (mode byte 1).
EmulatedPrinter::Messages EmulatedPrinter::wakeUpStandby(const CommandPacket& packet, SteadyTime) {
    const std::uint8_t argument = packet.u8(4);
    if (argument > 1) return refuse(wire::kClassParameterError);
    state_.mode = argument == 0 ? wire::kModeAwake : wire::kModeStandby;
    return ack();
}

// A size answer, then the pre-print data (byte i = i mod 256) in data blocks.
EmulatedPrinter::Messages EmulatedPrinter::getPrePrintData(const CommandPacket&, SteadyTime) {
    Bytes data(state_.settings.prePrintBytes);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    return sizeAnswerWithBlocks(header(), data, state_.settings.blockSize);
}

// 64 bytes: serial number (8), clock (second, minute, hour, day, month, year),
// dump number (2), life counter (4), file name "DUMPnnnn" or the one set
// with "set dump-name" (8, at 20, padded with zero bytes), the 7
// status counters (28), 8 zero bytes.
EmulatedPrinter::Messages EmulatedPrinter::getDumpData(const CommandPacket&, SteadyTime now) {
    ++state_.dumps;
    Bytes payload(wire::kDumpDataSize, 0);
    std::copy(state_.serial.begin(), state_.serial.end(), payload.begin());
    const auto clock = state_.clock.fields(now);
    std::copy(clock.begin(), clock.end(), payload.begin() + 8);
    putU16(payload, 14, static_cast<std::uint16_t>(state_.dumps));
    putU32(payload, 16, state_.counters[0]);
    const Bytes& given = state_.settings.dumpName;
    if (given.empty()) {
        char name[16];
        std::snprintf(name, sizeof name, "DUMP%04u", state_.dumps % 10000);
        std::copy_n(name, 8, payload.begin() + wire::kDumpFileName);
    } else {
        std::copy_n(given.begin(), std::min<std::size_t>(given.size(), 8), payload.begin() + wire::kDumpFileName);
    }
    for (std::size_t i = 0; i < state_.counters.size(); ++i) putU32(payload, 28 + 4 * i, state_.counters[i]);
    return answer(payload);
}

EmulatedPrinter::Messages EmulatedPrinter::setEepromBackup(const CommandPacket& packet, SteadyTime) {
    state_.eepromBackup.assign(packet.at(4), packet.at(4) + wire::kEepromBackupSize);
    return ack();
}

// Byte 4 must be 1 and the fields a valid date and time (year 20YY).
EmulatedPrinter::Messages EmulatedPrinter::setClock(const CommandPacket& packet, SteadyTime now) {
    if (packet.u8(4) != 1 ||
        !state_.clock.set(packet.u8(5), packet.u8(6), packet.u8(7), packet.u8(8), packet.u8(9), packet.u8(10), now))
        return refuse(wire::kClassParameterError);
    return ack();
}

} // namespace zelsim
