// The CPU time of the calling thread, for benchmarks on machines shared with
// other work, where the wall clock also counts the waits for a processor.
#pragma once

#include <time.h>

namespace zel::bench {

inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace zel::bench
