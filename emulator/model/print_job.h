// One page the host asked the printer to print with a "Print Command".
#pragma once

#include "emulator/model/printer_clock.h"

#include <chrono>
#include <cstdint>

namespace zelsim {

enum class JobPhase {
    Receiving,  // acknowledged; its page data is arriving
    Waiting,    // all data arrived; another job is printing
    Printing,
    Done,
    Cancelled,
};

const char* jobPhaseName(JobPhase phase);

struct PrintJob {
    std::uint64_t sequence = 0;  // 1, 2, ... in the order the printer accepted the jobs
    std::uint8_t printId = 0;
    std::uint16_t copies = 0;
    std::uint16_t width = 0;
    std::uint16_t length = 0;
    std::uint8_t byte12 = 0;  // "Print Command" bytes 12, 19 and 20, kept as they came
    std::uint8_t byte19 = 0;
    std::uint8_t flags = 0;
    JobPhase phase = JobPhase::Receiving;
    std::uint16_t copiesDone = 0;
    std::chrono::milliseconds perCopy{0};
    SteadyTime printStart{};
    SteadyTime printEnd{};

    bool active() const { return phase == JobPhase::Receiving || phase == JobPhase::Waiting || phase == JobPhase::Printing; }
};

} // namespace zelsim
