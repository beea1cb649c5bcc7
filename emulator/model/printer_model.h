// The printer model of zelsim: N emulated printers behind the emulator's
// TransferHandler seam. The device side hands every transfer of a printer's
// data connections to onTransfer and sends back what it returns; control
// commands ("zelsim ctl --dir D PRINTER WORDS...") arrive at onControl (their
// words are listed in control_words.h). The same operations are offered as
// C++ calls for tests and embedding programs.
//
// Thread safety: every call may come from any thread. Calls for one printer
// are serialised by that printer's lock; different printers run in parallel.
//
// Time: printing, firmware rewriting and self-diagnosis take simulated time,
// read from the clock given to the constructor (std::chrono::steady_clock by
// default; tests pass a clock they move by hand). Nothing runs in between:
// each call first brings the printer's state up to the clock's time.
#pragma once

#include "emulator/model/emulated_printer.h"
#include "emulator/model/model_options.h"
#include "emulator/model/printer_state.h"
#include "emulator/model/transfer_handler.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zelsim {

class PrinterModel : public TransferHandler {
public:
    using Clock = std::function<SteadyTime()>;

    // As many printers as the library's printer table holds.
    static constexpr int kMaxPrinters = 128;

    // Throws std::invalid_argument when the options are unusable (printer
    // count outside 1..kMaxPrinters, serial prefix too long, bad block size).
    explicit PrinterModel(ModelOptions options, Clock clock = {});
    ~PrinterModel() override;

    int printers() const { return static_cast<int>(slots_.size()); }
    const ModelOptions& options() const { return options_; }

    // --- TransferHandler -------------------------------------------------
    // Answers go back to the connection that sent the command; a data phase
    // belongs to the printer, so any connection's writes feed it. A printer
    // number outside the model gets no answer.
    std::vector<Reply> onTransfer(int printer, std::uint64_t connection, const std::uint8_t* data,
                                  std::size_t size) override;
    // Runs one control command (see control_words.h); returns its text.
    // Throws std::invalid_argument for an unknown printer or a bad command.
    std::string onControl(int printer, const std::vector<std::string>& words) override;

    // --- Inspection (each throws std::out_of_range for an unknown printer) --
    PrinterState state(int printer) const;
    // The text of the "show" control command.
    std::string describe(int printer) const;

    // --- Conditions, shown in the header of every answer ----------------
    void setStatusByte(int printer, std::uint8_t status);
    // Status byte 0x11 with category and detail; logged in the error log.
    void setError(int printer, std::uint8_t category, std::uint8_t detail);
    // Status byte 0, category and detail 0.
    void clearError(int printer);
    void setMode(int printer, std::uint8_t mode);
    // Both print-job records report an active job.
    void setBusy(int printer, bool busy);
    // Adds `count` entries of this category and detail at the top of the
    // error log, without a printer error.
    void logErrors(int printer, std::uint8_t category, std::uint8_t detail, unsigned count);
    void clearErrorLog(int printer);
    // A job that needs no page data: it takes a job record and prints (or
    // waits for the job printing). False when no record is free, the print ID
    // is 0 or still active, or copies is 0.
    bool addJob(int printer, std::uint8_t printId, std::uint16_t copies);

    // --- Answer faults (answer_faults.h); they add up ------------------
    void addFault(int printer, const AnswerFault& fault);
    void clearFaults(int printer);
    // Ready, awake, not busy, no pending answer faults.
    void clearConditions(int printer);

    // --- Settings and data phases ----------------------------------------
    PrinterSettings settings(int printer) const;
    // Throws std::invalid_argument for a block size outside 1..510.
    void setSettings(int printer, const PrinterSettings& settings);
    // Ends a data phase early; false when none runs.
    bool abortDataPhase(int printer);

private:
    struct Slot {
        std::mutex mutex;
        std::unique_ptr<EmulatedPrinter> printer;
    };
    // Runs f(EmulatedPrinter&, now) under the printer's lock.
    template <class F>
    decltype(auto) withPrinter(int printer, F&& f) const;
    std::array<std::uint8_t, 8> serialOf(int printer) const;

    ModelOptions options_;
    Clock clock_;
    std::vector<std::unique_ptr<Slot>> slots_;
};

} // namespace zelsim
