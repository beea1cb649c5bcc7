/*
 * Keeps up to 64 print jobs in arrival order, and two job records that point at jobs by sequence
 * number. A job goes from Receiving to Waiting when its page data is complete, then to Printing,
 * and ends as Done or Cancelled. startNext is the only place a job starts printing, and each
 * caller first checks that nothing is printing. advance() moves simulated time on, and while
 * stopped_ is set no job starts or finishes.
 */
#include "emulator/model/job_queue.h"

#include "emulator/model/little_endian.h"
#include "emulator/model/wire.h"

#include <algorithm>

namespace zelsim {

namespace {

// Past this count the oldest jobs are dropped, and any record pointing at a dropped job is
// cleared.
constexpr std::size_t kKeptJobs = 64;

} // namespace

// An empty record or one holding a finished or cancelled job still leaves room.
bool JobQueue::full() const {
    for (int i = 0; i < 2; ++i) {
        const PrintJob* job = recordJob(i);
        if (!job || !job->active()) return false;
    }
    return true;
}

bool JobQueue::isActive(std::uint8_t printId) const {
    for (int i = 0; i < 2; ++i) {
        const PrintJob* job = recordJob(i);
        if (job && job->active() && job->printId == printId) return true;
    }
    return false;
}

std::uint64_t JobQueue::accept(PrintJob job) {
    int slot = -1;
    for (int i = 0; i < 2 && slot < 0; ++i)
        if (!recordJob(i)) slot = i;
    // Both records taken: slot 0 is reused when its job is inactive and either slot 1's job is
    // active or slot 0's is older; otherwise slot 1. E.g. both done, sequences 4 and 7: slot 0.
    if (slot < 0) {
        const PrintJob* a = recordJob(0);
        const PrintJob* b = recordJob(1);
        if (!a->active() && (b->active() || a->sequence < b->sequence)) slot = 0;
        else slot = 1;
    }
    job.sequence = nextSequence_++;
    job.phase = JobPhase::Receiving;
    job.copiesDone = 0;
    jobs_.push_back(job);
    records_[static_cast<std::size_t>(slot)] = job.sequence;
    // Trimming runs after the push, so the new job is never the one dropped.
    while (jobs_.size() > kKeptJobs) {
        const std::uint64_t oldest = jobs_.front().sequence;
        for (auto& record : records_)
            if (record == oldest) record.reset();
        jobs_.pop_front();
    }
    return job.sequence;
}

void JobQueue::dataComplete(std::uint64_t sequence, SteadyTime now, std::chrono::milliseconds perCopy) {
    PrintJob* job = find(sequence);
    // Only a job still receiving moves on; a duplicate call or a cancelled job is ignored.
    if (!job || job->phase != JobPhase::Receiving) return;
    job->phase = JobPhase::Waiting;
    if (!printing()) startNext(now, perCopy);
}

void JobQueue::cancel(std::uint64_t sequence, SteadyTime now, std::chrono::milliseconds perCopy) {
    PrintJob* job = find(sequence);
    if (!job || !job->active()) return;
    const bool wasPrinting = job->phase == JobPhase::Printing;
    job->phase = JobPhase::Cancelled;
    // A receiving or waiting job is only marked; cancelling the printing one hands the printer to
    // the next waiting job.
    if (wasPrinting) startNext(now, perCopy);
}

// Looks only at the two records; returns true even for a finished job there, which cancel() leaves
// as it is.
bool JobQueue::cancelByPrintId(std::uint8_t printId, SteadyTime now, std::chrono::milliseconds perCopy) {
    bool found = false;
    for (int i = 0; i < 2; ++i) {
        const PrintJob* job = recordJob(i);
        if (!job || job->printId != printId) continue;
        found = true;
        cancel(job->sequence, now, perCopy);
    }
    return found;
}

// Starts no next job, since every active job is cancelled.
void JobQueue::cancelAll() {
    for (PrintJob& job : jobs_)
        if (job.active()) job.phase = JobPhase::Cancelled;
}

std::vector<PrintJob> JobQueue::advance(SteadyTime now, std::chrono::milliseconds perCopy) {
    std::vector<PrintJob> finished;
    // Each job whose print end has passed finishes, and the next starts at that print end rather
    // than at `now`, so a chain of jobs keeps its timing. E.g. 3 copies at 2 s each, started 5 s
    // ago: copiesDone = 2.
    while (PrintJob* job = stopped_ ? nullptr : printing()) {
        if (now < job->printEnd) {
            if (job->perCopy.count() > 0) {
                const auto done = (now - job->printStart) / job->perCopy;
                job->copiesDone = static_cast<std::uint16_t>(std::min<long long>(done, job->copies));
            }
            break;
        }
        job->phase = JobPhase::Done;
        job->copiesDone = job->copies;
        finished.push_back(*job);
        startNext(job->printEnd, perCopy);
    }
    return finished;
}

void JobQueue::resume(SteadyTime now, std::chrono::milliseconds perCopy) {
    stopped_ = false;
    PrintJob* job = printing();
    // With nothing printing, the earliest waiting job starts at `now`.
    if (!job) {
        startNext(now, perCopy);
        return;
    }
    // Placed as if the copies printed had taken the current print time, so
    // that advance() counts on from them.
    job->perCopy = perCopy;
    // E.g. 2 of 5 copies done at 3 s each: start 6 s before now, end 9 s after.
    job->printStart = now - perCopy * job->copiesDone;
    job->printEnd = job->printStart + perCopy * job->copies;
}

Bytes JobQueue::record(int index, bool forceActive) const {
    Bytes bytes(wire::kJobRecordSize, 0);
    // An empty record reads as all zeros; Receiving and Waiting both report waiting.
    if (const PrintJob* job = recordJob(index)) {
        bytes[0] = job->printId;
        putU16(bytes, 1, job->copies);
        putU16(bytes, 3, job->copiesDone);
        switch (job->phase) {
        case JobPhase::Receiving:
        case JobPhase::Waiting: bytes[7] = wire::kRecordWaiting; break;
        case JobPhase::Printing: bytes[7] = wire::kRecordPrinting; break;
        default: bytes[7] = wire::kRecordIdle; break;
        }
    }
    // Makes an idle record read as printing while `forceActive` is set.
    if (forceActive && bytes[7] == wire::kRecordIdle) bytes[7] = wire::kRecordPrinting;
    return bytes;
}

Bytes JobQueue::printIdStatus(std::uint8_t printId) const {
    Bytes payload(9, 0);
    payload[0] = printId;
    // Searches from the newest job, so the latest job with that print ID is the one reported.
    const auto it = std::find_if(jobs_.rbegin(), jobs_.rend(), [&](const PrintJob& j) { return j.printId == printId; });
    if (it == jobs_.rend()) {
        putU16(payload, 7, wire::kJobStateUnknown);
        return payload;
    }
    putU16(payload, 1, it->copies);
    putU16(payload, 3, it->copiesDone);
    putU16(payload, 5, static_cast<std::uint16_t>(it->copies - it->copiesDone));
    std::uint16_t state = wire::kJobStateActive;
    if (it->phase == JobPhase::Done) state = wire::kJobStateDone;
    if (it->phase == JobPhase::Cancelled) state = wire::kJobStateNone;
    putU16(payload, 7, state);
    return payload;
}

const PrintJob* JobQueue::recordJob(int index) const {
    // at() throws for an index other than 0 or 1; a record whose job was dropped yields null.
    const auto& record = records_.at(static_cast<std::size_t>(index));
    return record ? find(*record) : nullptr;
}

PrintJob* JobQueue::find(std::uint64_t sequence) {
    return const_cast<PrintJob*>(static_cast<const JobQueue*>(this)->find(sequence));
}

const PrintJob* JobQueue::find(std::uint64_t sequence) const {
    for (const PrintJob& job : jobs_)
        if (job.sequence == sequence) return &job;
    return nullptr;
}

PrintJob* JobQueue::printing() {
    for (PrintJob& job : jobs_)
        if (job.phase == JobPhase::Printing) return &job;
    return nullptr;
}

void JobQueue::startNext(SteadyTime at, std::chrono::milliseconds perCopy) {
    // Takes the first waiting job in arrival order, and computes its print end from the copies and
    // the per-copy time.
    if (stopped_) return;
    for (PrintJob& job : jobs_) {
        if (job.phase != JobPhase::Waiting) continue;
        job.phase = JobPhase::Printing;
        job.perCopy = perCopy;
        job.printStart = at;
        job.printEnd = at + perCopy * job.copies;
        return;
    }
}

} // namespace zelsim
