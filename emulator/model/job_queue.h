// The printer's print jobs: the two print-job records it reports in its status
// answer, the order in which jobs print (one at a time, each copy taking the
// print time), and the recent jobs it still knows by print ID.
#pragma once

#include "emulator/model/answer.h"
#include "emulator/model/print_job.h"

#include <array>
#include <chrono>
#include <deque>
#include <optional>
#include <vector>

namespace zelsim {

class JobQueue {
public:
    // Both records hold a job that is not finished: no new job fits.
    bool full() const;
    // A record holds an unfinished job with this print ID.
    bool isActive(std::uint8_t printId) const;

    // Puts a new job (phase Receiving) into a free record, preferring an empty
    // record, then the one whose job is older. Call only when !full().
    // Returns the job's sequence number.
    std::uint64_t accept(PrintJob job);
    // The job's page data arrived completely: it prints now, or waits while
    // another job prints.
    void dataComplete(std::uint64_t sequence, SteadyTime now, std::chrono::milliseconds perCopy);
    // Cancels the unfinished job of this sequence number (if any); a waiting
    // job then starts printing.
    void cancel(std::uint64_t sequence, SteadyTime now, std::chrono::milliseconds perCopy);
    // Cancels the unfinished job that a record holds with this print ID.
    // False when no record holds this print ID at all.
    bool cancelByPrintId(std::uint8_t printId, SteadyTime now, std::chrono::milliseconds perCopy);
    // Cancels every unfinished job.
    void cancelAll();

    // Moves printing on to `now`; returns the jobs that finished since.
    // Nothing moves while the printer is stopped.
    std::vector<PrintJob> advance(SteadyTime now, std::chrono::milliseconds perCopy);

    // The printer stops printing (an error or a busy state), after advance()
    // brought the jobs to the moment it stopped: the printing job keeps the
    // copies it printed, and no waiting job starts.
    void stop() { stopped_ = true; }
    // The printer goes on: the printing job prints the copy it was at again
    // from its start, at the print time in force now; without one, the next
    // waiting job starts.
    void resume(SteadyTime now, std::chrono::milliseconds perCopy);
    bool stopped() const { return stopped_; }

    // The 8 bytes of record 0 or 1: print ID, copies (2), copies printed (2),
    // two zero bytes, state byte (0 idle, 0x11 receiving or waiting, 0x12
    // printing). With forceActive an idle record shows state 0x12.
    Bytes record(int index, bool forceActive) const;
    // Payload of the answer to "Get Printer ID Status Command": print ID,
    // copies, copies printed, copies left (2 bytes each), job state (2 bytes:
    // 0x0100 active, 0x0200 done, 0 cancelled, 0xFFFF unknown).
    Bytes printIdStatus(std::uint8_t printId) const;

    // The job a record holds (null when empty), and all recent jobs, oldest first.
    const PrintJob* recordJob(int index) const;
    const std::deque<PrintJob>& jobs() const { return jobs_; }

private:
    PrintJob* find(std::uint64_t sequence);
    const PrintJob* find(std::uint64_t sequence) const;
    PrintJob* printing();
    void startNext(SteadyTime at, std::chrono::milliseconds perCopy);

    std::deque<PrintJob> jobs_;
    std::array<std::optional<std::uint64_t>, 2> records_;
    std::uint64_t nextSequence_ = 1;
    bool stopped_ = false;
};

} // namespace zelsim
