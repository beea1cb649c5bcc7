/*
 * Gives each job phase its lowercase name; a value outside the enum gets "?".
 */
#include "emulator/model/print_job.h"

namespace zelsim {

const char* jobPhaseName(JobPhase phase) {
    switch (phase) {
    case JobPhase::Receiving: return "receiving";
    case JobPhase::Waiting: return "waiting";
    case JobPhase::Printing: return "printing";
    case JobPhase::Done: return "done";
    case JobPhase::Cancelled: return "cancelled";
    }
    return "?";
}

} // namespace zelsim
