/*
 * Carries out the printer's side of the protocol. transfer() first advances time-driven state: the
 * end of a rewrite, printing jobs, self-diagnosis and the data timeout. Only then are bytes fed to
 * an open data phase, and leftover bytes are parsed as a command. A static table maps each command
 * id to its minimum parameter bytes and a member handler. Pending answer faults for that id can
 * replace the answer with an error answer or alter the messages. Status changes go through
 * followStatus, which stops or resumes the job queue to match canPrint(). Finished data phases
 * complete a page job, store a tone curve or stage firmware, which becomes active when a rewrite
 * ends.
 */
#include "emulator/model/emulated_printer.h"

#include "emulator/model/wire.h"

#include <algorithm>

namespace zelsim {

EmulatedPrinter::EmulatedPrinter(PrinterState initial, std::filesystem::path captureDir)
    : state_(std::move(initial)), captureDir_(std::move(captureDir)) {}

EmulatedPrinter::~EmulatedPrinter() = default;

// The table is built once, as a function-local static. The number is the minimum parameter count
// checked by carries(). Lookup is linear, and the first matching id wins.
const std::vector<EmulatedPrinter::Command>& EmulatedPrinter::commands() {
    using P = EmulatedPrinter;
    static const std::vector<Command> table = {
        {wire::kGetStatus, 0, &P::getStatus},
        {wire::kGetMediaInformation, 0, &P::getMediaInformation},
        {wire::kGetModelName, 0, &P::getModelName},
        {wire::kGetErrorLog, 2, &P::getErrorLog},
        {wire::kGetParameter, 1, &P::getParameter},
        {wire::kGetSerialNo, 0, &P::getSerialNo},
        {wire::kGetPrintIdStatus, 1, &P::getPrintIdStatus},
        {wire::kGetExtensionCounter, 0, &P::getExtensionCounter},
        {wire::kPrint, 18, &P::print},
        {wire::kCancelPrintJob, 1, &P::cancelPrintJob},
        {wire::kFlashLed, 0, &P::flashLed},
        {wire::kReset, 2, &P::reset},
        {wire::kReadToneCurve, 2, &P::readToneCurve},
        {wire::kOperationButton, 1, &P::operationButton},
        {wire::kSetParameter, 5, &P::setParameter},
        {wire::kSetLaminateString, 28, &P::setLaminateString},
        {wire::kSetCutList, 73, &P::setCutList},
        {wire::kWakeUpStandby, 1, &P::wakeUpStandby},
        {wire::kGetPrePrintData, 0, &P::getPrePrintData},
        {wire::kGetDumpData, 0, &P::getDumpData},
        {wire::kSetEepromBackup, wire::kEepromBackupSize, &P::setEepromBackup},
        {wire::kSetClock, 7, &P::setClock},
        {wire::kUsbFirmwareDownload, 5, &P::usbFirmwareDownload},
        {wire::kMaintenancePermission, 0, &P::maintenancePermission},
        {wire::kSelfDiagnosis, 3, &P::selfDiagnosis},
        {wire::kSelfDiagnosisResult, 0, &P::selfDiagnosisResult},
        {wire::kGetFirmwareInformation, 1, &P::getFirmwareInformation},
        {wire::kUpdate, 10, &P::update},
        {wire::kGetEepromMaintenance, 1, &P::getEepromMaintenance},
        {wire::kSetEepromMaintenance, 2, &P::setEepromMaintenance},
        {wire::kResetErrorLog, 0, &P::resetErrorLog},
        {wire::kSetSerialNo, wire::kSerialNoSize, &P::setSerialNo},
        {wire::kGetEeprom, 1, &P::getEeprom},
        {wire::kUniversal, 0, &P::universal},
    };
    return table;
}

std::vector<Reply> EmulatedPrinter::transfer(const std::uint8_t* data, std::size_t size, SteadyTime now) {
    advance(now);
    std::size_t offset = 0;
    // Data bytes take priority over command parsing. If 100 bytes are missing and 150 arrive,
    // take() returns 100 and finishDataPhase clears data_, which ends the loop. The last 50 bytes
    // are then parsed as a command.
    while (data_ && offset < size) {
        offset += data_->take(data + offset, size - offset);
        lastData_ = now;
        if (data_->complete()) finishDataPhase(now);
    }
    // This also covers an empty transfer: no reply at all.
    if (offset == size) return {};

    const CommandPacket packet(data + offset, size - offset);
    // A packet without a header takes faults under the id 0xFFFF.
    const std::uint16_t id = packet.hasHeader() ? packet.id() : 0xFFFF;
    const std::vector<AnswerFault> due = state_.faults.take(id);
    const AnswerFault* error = errorFault(due);
    // An error-class fault replaces execution entirely, so the command has no effect.
    Messages messages = error ? Messages{errorAnswer(header(), static_cast<std::uint8_t>(error->value), error->category,
                                                     error->detail)}
                              : execute(packet, now);
    return applyFaults(id, std::move(messages), due);
}

EmulatedPrinter::Messages EmulatedPrinter::execute(const CommandPacket& packet, SteadyTime now) {
    if (!packet.hasHeader()) return refuse(wire::kClassParameterError);
    // The probe reuses the number of "Get Model Name Command" with a header
    // that is no length; the printer answers it with its status.
    if (packet.isProbe()) return getStatus(packet, now);
    const auto& table = commands();
    const auto it = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.id == packet.id(); });
    // An unknown id and too few parameter bytes both get a parameter-error answer.
    if (it == table.end() || !packet.carries(it->parameterBytes)) return refuse(wire::kClassParameterError);
    return (this->*(it->handler))(packet, now);
}

std::uint8_t EmulatedPrinter::statusByte() const {
    // During a rewrite the rewriting status hides the stored status byte, which is restored
    // unchanged once the rewrite ends.
    return state_.rewriting ? wire::kStatusRewriting : state_.statusByte;
}

bool EmulatedPrinter::canPrint() const {
    const std::uint8_t status = statusByte();
    return status != wire::kStatusPrinterError && status != wire::kStatusBusy && !(status >= 0x31 && status <= 0x37);
}

// It acts only on a mismatch: printable but stopped resumes the jobs, not printable but running
// stops them; both other cases return.
void EmulatedPrinter::followStatus(SteadyTime now) {
    if (canPrint() != state_.jobs.stopped()) return;
    if (state_.jobs.stopped()) state_.jobs.resume(now, printTime());
    else state_.jobs.stop();
}

AnswerHeader EmulatedPrinter::header() const {
    return {state_.mode, statusByte(), state_.category, state_.detail};
}

EmulatedPrinter::Messages EmulatedPrinter::ack() const { return {normalAnswer(header())}; }

EmulatedPrinter::Messages EmulatedPrinter::answer(const Bytes& payload) const {
    return {normalAnswer(header(), payload)};
}

EmulatedPrinter::Messages EmulatedPrinter::refuse(std::uint8_t errorClass) const {
    const bool printerError = errorClass == wire::kClassPrinterError;
    // Category and detail are sent only with the printer-error class; every other class answers
    // with zeros.
    return {errorAnswer(header(), errorClass, printerError ? state_.category : 0, printerError ? state_.detail : 0)};
}

std::chrono::milliseconds EmulatedPrinter::printTime() const {
    return std::chrono::milliseconds(state_.settings.printTimeMs);
}

void EmulatedPrinter::advance(SteadyTime now) {
    // The end of a rewrite lets a stopped job go on from that moment.
    if (state_.rewriting && now >= state_.rewriteUntil) {
        // Jobs are first advanced only up to the rewrite's end. The resume then starts from that
        // moment rather than from now, so a stopped job gains no time from the delay before this
        // call.
        advanceJobs(state_.rewriteUntil);
        state_.rewriting = false;
        activateFirmware();
        followStatus(state_.rewriteUntil);
    }
    advanceJobs(now);
    if (state_.diagnosis.running && now >= state_.diagnosis.until) state_.diagnosis.running = false;
    const std::chrono::milliseconds dataTimeout(state_.settings.dataTimeoutMs);
    // A data timeout of 0 disables this check; otherwise a phase silent for the whole interval is
    // aborted like the abort control word.
    if (data_ && dataTimeout.count() > 0 && now - lastData_ >= dataTimeout) abortDataPhase(now);
}

void EmulatedPrinter::advanceJobs(SteadyTime to) {
    // Each job finished up to `to` adds to the counters. A job of 3 copies and length 100 adds 3
    // to c[0], c[1], c[2], c[4], e[1] and e[4], 1 to e[2] and 300 to e[5], and takes 3 from c[3].
    for (const PrintJob& job : state_.jobs.advance(to, printTime())) {
        auto& c = state_.counters;
        c[0] += job.copies;
        c[1] += job.copies;
        c[2] += job.copies;
        // The min stops c[3] at zero instead of letting the unsigned subtraction wrap.
        c[3] -= std::min<std::uint32_t>(c[3], job.copies);
        c[4] += job.copies;
        auto& e = state_.extensionCounters;
        e[1] += job.copies;
        e[2] += 1;
        e[4] += job.copies;
        e[5] += std::uint32_t(job.length) * job.copies;
    }
}

PrinterState EmulatedPrinter::snapshot(SteadyTime now) {
    advance(now);
    PrinterState copy = state_;
    // The open phase is not yet in captures, so its running record is added to the copy
    // separately.
    if (data_) copy.dataPhase = data_->record();
    return copy;
}

void EmulatedPrinter::setStatus(std::uint8_t status, std::uint8_t category, std::uint8_t detail, SteadyTime now) {
    advance(now);
    state_.statusByte = status;
    state_.category = category;
    state_.detail = detail;
    followStatus(now);
}

void EmulatedPrinter::raiseError(std::uint8_t category, std::uint8_t detail, SteadyTime now) {
    setStatus(wire::kStatusPrinterError, category, detail, now);
    logError(category, detail);
}

void EmulatedPrinter::logError(std::uint8_t category, std::uint8_t detail) {
    // New entries go to the front with the current counters[0]. Past kErrorLogLimit, the oldest
    // entry at the back is dropped.
    state_.errorLog.insert(state_.errorLog.begin(), {category, detail, state_.counters[0]});
    if (state_.errorLog.size() > kErrorLogLimit) state_.errorLog.pop_back();
}

bool EmulatedPrinter::addJob(std::uint8_t printId, std::uint16_t copies, SteadyTime now) {
    advance(now);
    // Id 0, zero copies, a full job list or an id already active are refused without touching
    // state.
    if (printId == 0 || copies == 0 || state_.jobs.full() || state_.jobs.isActive(printId)) return false;
    PrintJob job;
    job.printId = printId;
    job.copies = copies;
    // The job needs no page data, so it is marked data-complete as soon as it is accepted.
    state_.jobs.dataComplete(state_.jobs.accept(job), now, printTime());
    return true;
}

bool EmulatedPrinter::abortDataPhase(SteadyTime now) {
    if (!data_) return false;
    // data_ is moved out before finish(), so the printer shows no open phase even while the record
    // is being closed.
    const auto phase = std::move(data_);
    const CaptureRecord record = phase->finish();
    state_.captures.push_back(record);
    if (record.kind == CaptureRecord::Kind::Page) state_.jobs.cancel(dataJob_, now, printTime());
    return true;
}

unsigned EmulatedPrinter::nextCaptureNumber(CaptureRecord::Kind kind) const {
    // Numbers count per kind from 1: with two page captures stored, the next page is number 3.
    return 1 + static_cast<unsigned>(std::count_if(state_.captures.begin(), state_.captures.end(),
                                                   [&](const CaptureRecord& r) { return r.kind == kind; }));
}

void EmulatedPrinter::startDataPhase(CaptureRecord record, std::size_t keepLimit, SteadyTime now) {
    record.number = nextCaptureNumber(record.kind);
    data_ = std::make_unique<DataPhase>(std::move(record), captureDir_, keepLimit);
    lastData_ = now;
    // A phase expecting zero bytes completes at once, so no command bytes are mistaken for its
    // data.
    if (data_->complete()) finishDataPhase(now);
}

void EmulatedPrinter::finishDataPhase(SteadyTime now) {
    const auto phase = std::move(data_);
    const CaptureRecord record = phase->finish();
    state_.captures.push_back(record);
    switch (record.kind) {
    case CaptureRecord::Kind::Page: state_.jobs.dataComplete(dataJob_, now, printTime()); break;
    case CaptureRecord::Kind::Update: finishUpdate(record, phase->kept(), now); break;
    case CaptureRecord::Kind::Download: stageFirmware(0, now); break;
    }
}

void EmulatedPrinter::finishUpdate(const CaptureRecord& record, const Bytes& kept, SteadyTime now) {
    switch (record.target) {
    case wire::kTargetDsp: stageFirmware(2, now); break;
    case wire::kTargetMain: stageFirmware(1, now); break;
    case wire::kTargetToneCurve1:
    case wire::kTargetToneCurve2:
        // Only a curve of exactly kToneCurveSize bytes is stored. Its index is the target's
        // distance from kTargetToneCurve1.
        if (kept.size() == wire::kToneCurveSize) state_.toneCurves[record.target - wire::kTargetToneCurve1] = kept;
        break;
    case wire::kTargetLaminatePattern: state_.laminatePatternBytes = record.received; break;
    default: break;
    }
    // A program target with a nonzero reset flag starts a rewrite. Firmware staged above stays
    // pending until advance() sees the rewrite end.
    const bool program = record.target <= wire::kTargetTable;
    if (program && record.resetFlag != 0) {
        state_.rewriting = true;
        state_.rewriteUntil = now + std::chrono::milliseconds(state_.settings.rewriteTimeMs);
        followStatus(now);
        // A zero rewrite time still shows the new records at once.
        advance(now);
    }
}

void EmulatedPrinter::stageFirmware(std::size_t component, SteadyTime now) {
    // The new version is derived from the active one and today's clock date, and it stays pending
    // until activateFirmware runs.
    state_.pendingFirmware[component] = nextFirmware(state_.firmware[component], state_.clock.date(now));
}

void EmulatedPrinter::activateFirmware() {
    for (std::size_t i = 0; i < state_.firmware.size(); ++i) {
        // Each pending entry is applied if present and then cleared, so a component is never
        // activated twice.
        if (state_.pendingFirmware[i]) state_.firmware[i] = *state_.pendingFirmware[i];
        state_.pendingFirmware[i].reset();
    }
}

} // namespace zelsim
