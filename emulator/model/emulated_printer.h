// One emulated printer: takes the host's transfers (command packets, or data
// while a data phase runs), carries out each command on its state and builds
// its answer, moves its simulated time on (printing, firmware rewriting,
// self-diagnosis), and applies the answer faults it was given. Not thread
// safe: the printer model serialises all calls for one printer.
#pragma once

#include "emulator/model/command_packet.h"
#include "emulator/model/data_phase.h"
#include "emulator/model/printer_state.h"
#include "emulator/model/transfer_handler.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace zelsim {

class EmulatedPrinter {
public:
    // `captureDir` empty: received data is not saved.
    EmulatedPrinter(PrinterState initial, std::filesystem::path captureDir);
    ~EmulatedPrinter();
    EmulatedPrinter(const EmulatedPrinter&) = delete;
    EmulatedPrinter& operator=(const EmulatedPrinter&) = delete;

    // One transfer from the host (any connection). Bytes a data phase still
    // waits for are taken as data; what follows the end of a data phase in
    // the same transfer, or a whole transfer outside one, is a command packet.
    // Returns the messages to send back to the connection that sent it.
    std::vector<Reply> transfer(const std::uint8_t* data, std::size_t size, SteadyTime now);

    // Moves printing, rewriting and self-diagnosis on to `now`, and ends a
    // data phase that waited longer than the data time-out for its bytes.
    void advance(SteadyTime now);

    // A copy of the state at `now`, with the data phase in progress.
    PrinterState snapshot(SteadyTime now);
    // The state itself, for the model's control operations.
    PrinterState& state() { return state_; }

    // The printer's conditions as a control command sets them: status byte,
    // and category and detail (shown while the status byte is 0x11). A state
    // in which the printer takes no "Print Command" also stops the job it
    // prints; the job goes on when the printer leaves that state.
    void setStatus(std::uint8_t status, std::uint8_t category, std::uint8_t detail, SteadyTime now);
    // A printer error: status 0x11 with category and detail, and a new entry
    // at the top of the error log.
    void raiseError(std::uint8_t category, std::uint8_t detail, SteadyTime now);
    // A new entry at the top of the error log, without a printer error.
    void logError(std::uint8_t category, std::uint8_t detail);
    // A job without page data (see PrinterModel::addJob).
    bool addJob(std::uint8_t printId, std::uint16_t copies, SteadyTime now);
    // Ends a data phase early (its job is cancelled); false when none runs.
    bool abortDataPhase(SteadyTime now);
    bool inDataPhase() const { return data_ != nullptr; }

private:
    using Messages = std::vector<Bytes>;
    using Handler = Messages (EmulatedPrinter::*)(const CommandPacket&, SteadyTime);
    struct Command {
        std::uint16_t id;
        std::size_t parameterBytes;  // parameters the command needs at least
        Handler handler;
    };
    static const std::vector<Command>& commands();

    Messages execute(const CommandPacket& packet, SteadyTime now);

    AnswerHeader header() const;
    std::uint8_t statusByte() const;
    // False in an error or busy state: no page is accepted, none prints.
    bool canPrint() const;
    // Stops or resumes printing as the status byte now asks.
    void followStatus(SteadyTime now);
    // Moves printing on to `to` and counts the jobs that finished.
    void advanceJobs(SteadyTime to);
    Messages ack() const;
    Messages answer(const Bytes& payload) const;
    Messages refuse(std::uint8_t errorClass) const;
    std::chrono::milliseconds printTime() const;

    // Data phases.
    void startDataPhase(CaptureRecord record, std::size_t keepLimit, SteadyTime now);
    void finishDataPhase(SteadyTime now);
    void finishUpdate(const CaptureRecord& record, const Bytes& kept, SteadyTime now);
    void stageFirmware(std::size_t component, SteadyTime now);
    void activateFirmware();
    unsigned nextCaptureNumber(CaptureRecord::Kind kind) const;

    // Query class (emulated_printer_queries.cpp).
    Messages getStatus(const CommandPacket&, SteadyTime);
    Messages getMediaInformation(const CommandPacket&, SteadyTime);
    Messages getModelName(const CommandPacket&, SteadyTime);
    Messages getErrorLog(const CommandPacket&, SteadyTime);
    Messages getParameter(const CommandPacket&, SteadyTime);
    Messages getSerialNo(const CommandPacket&, SteadyTime);
    Messages getPrintIdStatus(const CommandPacket&, SteadyTime);
    Messages getExtensionCounter(const CommandPacket&, SteadyTime);

    // Control class (emulated_printer_controls.cpp).
    Messages print(const CommandPacket&, SteadyTime);
    Messages cancelPrintJob(const CommandPacket&, SteadyTime);
    Messages flashLed(const CommandPacket&, SteadyTime);
    Messages reset(const CommandPacket&, SteadyTime);
    Messages readToneCurve(const CommandPacket&, SteadyTime);
    Messages operationButton(const CommandPacket&, SteadyTime);
    Messages setParameter(const CommandPacket&, SteadyTime);
    Messages setLaminateString(const CommandPacket&, SteadyTime);
    Messages setCutList(const CommandPacket&, SteadyTime);
    Messages wakeUpStandby(const CommandPacket&, SteadyTime);
    Messages getPrePrintData(const CommandPacket&, SteadyTime);
    Messages getDumpData(const CommandPacket&, SteadyTime);
    Messages setEepromBackup(const CommandPacket&, SteadyTime);
    Messages setClock(const CommandPacket&, SteadyTime);

    // Download and maintenance classes (emulated_printer_maintenance.cpp).
    Messages usbFirmwareDownload(const CommandPacket&, SteadyTime);
    Messages maintenancePermission(const CommandPacket&, SteadyTime);
    Messages selfDiagnosis(const CommandPacket&, SteadyTime);
    Messages selfDiagnosisResult(const CommandPacket&, SteadyTime);
    Messages getFirmwareInformation(const CommandPacket&, SteadyTime);
    Messages update(const CommandPacket&, SteadyTime);
    Messages getEepromMaintenance(const CommandPacket&, SteadyTime);
    Messages setEepromMaintenance(const CommandPacket&, SteadyTime);
    Messages resetErrorLog(const CommandPacket&, SteadyTime);
    Messages setSerialNo(const CommandPacket&, SteadyTime);
    Messages getEeprom(const CommandPacket&, SteadyTime);
    Messages universal(const CommandPacket&, SteadyTime);

    PrinterState state_;
    std::filesystem::path captureDir_;
    std::unique_ptr<DataPhase> data_;
    SteadyTime lastData_{};   // when the data phase started or last took bytes
    std::uint64_t dataJob_ = 0;  // sequence number of the job whose page is arriving
};

} // namespace zelsim
