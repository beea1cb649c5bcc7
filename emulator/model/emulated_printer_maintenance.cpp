// Commands of the download and maintenance classes: firmware, self-diagnosis,
// EEPROM, serial number, error log and the universal command.
#include "emulator/model/emulated_printer.h"

#include "emulator/model/little_endian.h"
#include "emulator/model/wire.h"

#include <algorithm>

namespace zelsim {

namespace {

std::string updateLabel(std::uint8_t target) {
    switch (target) {
    case wire::kTargetDsp: return "dsp";
    case wire::kTargetMain: return "main";
    case wire::kTargetTable: return "table";
    case wire::kTargetToneCurve1: return "tone-curve-1";
    case wire::kTargetToneCurve2: return "tone-curve-2";
    case wire::kTargetLaminatePattern: return "laminate-pattern";
    default: return "target-" + std::to_string(target);
    }
}

} // namespace

// Download kind 1 only; the announced number of bytes (bytes 7-8) follows.
EmulatedPrinter::Messages EmulatedPrinter::usbFirmwareDownload(const CommandPacket& packet, SteadyTime now) {
    if (state_.rewriting) return refuse(wire::kClassRewriting);
    if (packet.u8(4) != 1) return refuse(wire::kClassParameterError);
    CaptureRecord record;
    record.kind = CaptureRecord::Kind::Download;
    record.label = "usb-firmware";
    record.target = packet.u8(4);
    record.startValue = packet.u16(5);
    record.expected = packet.u16(7);
    Messages reply = ack();
    startDataPhase(std::move(record), 0, now);
    return reply;
}

// Parameter byte 0 revokes the permission for the EEPROM maintenance
// commands; any other value, or none, grants it.
EmulatedPrinter::Messages EmulatedPrinter::maintenancePermission(const CommandPacket& packet, SteadyTime) {
    state_.maintenancePermitted = packet.declaredLength() == 0 || packet.u8(4) != 0;
    return ack();
}

// Starts the test; the answer carries 8 bytes: test, both arguments, the
// measured value (test × 16 + first argument, low byte), four zero bytes.
EmulatedPrinter::Messages EmulatedPrinter::selfDiagnosis(const CommandPacket& packet, SteadyTime now) {
    if (state_.rewriting) return refuse(wire::kClassRewriting);
    SelfDiagnosis& d = state_.diagnosis;
    d.test = packet.u8(4);
    d.first = packet.u8(5);
    d.second = packet.u8(6);
    ++d.runs;
    d.until = now + std::chrono::milliseconds(state_.settings.diagnosisTimeMs);
    d.running = state_.settings.diagnosisTimeMs > 0;
    Bytes payload{d.test, d.first, d.second, static_cast<std::uint8_t>(d.test * 16 + d.first), 0, 0, 0, 0};
    return answer(payload);
}

// While a diagnosis runs: error answer "!". Then 48 bytes: last test and its
// arguments, overall result 0 (passed), number of diagnoses run (2), zeros.
EmulatedPrinter::Messages EmulatedPrinter::selfDiagnosisResult(const CommandPacket&, SteadyTime) {
    if (state_.diagnosis.running) return refuse(wire::kClassBusy);
    const SelfDiagnosis& d = state_.diagnosis;
    Bytes payload(wire::kDiagnosisResultSize, 0);
    payload[0] = d.test;
    payload[1] = d.first;
    payload[2] = d.second;
    putU16(payload, 4, d.runs);
    return answer(payload);
}

EmulatedPrinter::Messages EmulatedPrinter::getFirmwareInformation(const CommandPacket& packet, SteadyTime) {
    const std::uint8_t component = packet.u8(4);
    if (component < 1 || component > state_.firmware.size()) return refuse(wire::kClassParameterError);
    return answer(firmwarePayload(state_.firmware[component - 1u]));
}

// Any target is accepted; tone curves (targets 3 and 4) need sub-target 1
// and exactly 1536 bytes. The announced number of bytes (bytes 10-13) follows.
EmulatedPrinter::Messages EmulatedPrinter::update(const CommandPacket& packet, SteadyTime now) {
    if (state_.rewriting) return refuse(wire::kClassRewriting);
    CaptureRecord record;
    record.kind = CaptureRecord::Kind::Update;
    record.target = packet.u8(4);
    record.subTarget = packet.u8(5);
    record.resetFlag = packet.u8(6);
    record.expected = packet.u32(10);
    record.label = updateLabel(record.target);
    const bool toneCurve = record.target == wire::kTargetToneCurve1 || record.target == wire::kTargetToneCurve2;
    if (toneCurve && (record.subTarget != 1 || record.expected != wire::kToneCurveSize))
        return refuse(wire::kClassParameterError);
    Messages reply = ack();
    startDataPhase(std::move(record), toneCurve ? wire::kToneCurveSize : 0, now);
    return reply;
}

// Address (1 byte) and count (1 byte, 1 when absent or 0); needs the
// maintenance permission. Answers the EEPROM bytes.
EmulatedPrinter::Messages EmulatedPrinter::getEepromMaintenance(const CommandPacket& packet, SteadyTime) {
    const std::size_t address = packet.u8(4);
    const std::size_t count = packet.declaredLength() >= 2 && packet.u8(5) != 0 ? packet.u8(5) : 1;
    if (!state_.maintenancePermitted || address + count > state_.eeprom.size())
        return refuse(wire::kClassParameterError);
    const auto first = state_.eeprom.begin() + static_cast<std::ptrdiff_t>(address);
    return answer(Bytes(first, first + static_cast<std::ptrdiff_t>(count)));
}

// Address (1 byte) followed by the bytes to write; needs the maintenance permission.
EmulatedPrinter::Messages EmulatedPrinter::setEepromMaintenance(const CommandPacket& packet, SteadyTime) {
    const std::size_t address = packet.u8(4);
    const std::size_t count = packet.declaredLength() - 1u;
    if (!state_.maintenancePermitted || address + count > state_.eeprom.size())
        return refuse(wire::kClassParameterError);
    std::copy_n(packet.at(5), count, state_.eeprom.begin() + static_cast<std::ptrdiff_t>(address));
    return ack();
}

EmulatedPrinter::Messages EmulatedPrinter::resetErrorLog(const CommandPacket&, SteadyTime) {
    state_.errorLog.clear();
    return ack();
}

EmulatedPrinter::Messages EmulatedPrinter::setSerialNo(const CommandPacket& packet, SteadyTime) {
    std::copy_n(packet.at(4), wire::kSerialNoSize, state_.serial.begin());
    return ack();
}

// 1 byte: the EEPROM byte at the address.
EmulatedPrinter::Messages EmulatedPrinter::getEeprom(const CommandPacket& packet, SteadyTime) {
    return answer(Bytes{state_.eeprom[packet.u8(4)]});
}

// The canned payload for these request bytes, else the request echoed.
EmulatedPrinter::Messages EmulatedPrinter::universal(const CommandPacket& packet, SteadyTime) {
    const Bytes request(packet.at(4), packet.at(4) + packet.declaredLength());
    const auto& answers = state_.settings.universal;
    const auto it = std::find_if(answers.begin(), answers.end(), [&](const UniversalAnswer& a) {
        return a.request == request;
    });
    return answer(it != answers.end() ? it->payload : request);
}

} // namespace zelsim
