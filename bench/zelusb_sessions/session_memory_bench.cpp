// What idle sessions cost: zelusb_MakeThread(100) against one emulated
// printer, in a fresh copy of the library each time. Reports the time of the
// call and the resident size of the process before it (the library alone, the
// reference) and after it (100 open sessions).
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/zelsim_process.h"
#include "zelusb.h"
#include "zelusb/library_set.h"

namespace {

double residentMiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_MakeThread100(benchmark::State& state) {
    zel::test::ZelsimProcess sim(1);
    sim.useForLibraries();
    double before = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto libs = std::make_unique<zel::test::LibrarySet>(zel::test::realSiblings());
        auto makeThread = libs->fn<decltype(zelusb_MakeThread)>("zelusb_MakeThread");
        before = residentMiB();
        state.ResumeTiming();
        const int made = makeThread(100);
        state.PauseTiming();
        after = residentMiB();
        if (made != 1) state.SkipWithError("zelusb_MakeThread(100) failed");
        unsigned short code = 0;
        libs->fn<decltype(zelusb_ReleaseThread)>("zelusb_ReleaseThread")(&code);
        libs.reset();
        state.ResumeTiming();
    }
    state.counters["resident_MiB"] = after;
    state.counters["library_only_MiB"] = before;
    state.counters["sessions_MiB"] = after - before;
}
BENCHMARK(BM_MakeThread100)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
