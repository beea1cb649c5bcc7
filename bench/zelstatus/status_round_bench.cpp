// What a user waits for when asking for a printer's state, against one
// emulated printer (`zelsim serve` in its own process):
//  - BM_ZelstatusRun: a whole `zelstatus` run (start, open, list, status,
//    close, exit), beside the start and exit of a program that does nothing
//    (/bin/true) measured in the same run;
//  - BM_OpenStatusClose: zelusb_open, zelusb_status, zelusb_close in a loop in
//    this process.
// Both print their time as a ratio to one status exchange (zelusb_status on
// an open library, the limit), measured in the same run. The last close sleeps
// 10 ms before it joins the device watcher, as the library's close is
// specified to: that wait is part of both figures.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/zelsim_process.h"
#include "zelusb.h"
#include "zelusb/library_set.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The median time of one zelusb_status on an open library.
double statusExchangeSeconds() {
    zel::test::LibrarySet libs(zel::test::realSiblings());
    auto open = libs.fn<decltype(zelusb_open)>("zelusb_open");
    auto status = libs.fn<decltype(zelusb_status)>("zelusb_status");
    auto close = libs.fn<decltype(zelusb_close)>("zelusb_close");
    unsigned short code = 0;
    if (open(&code) != 1) return 0;
    std::vector<double> times;
    for (int i = 0; i < 201; ++i) {
        const auto start = Clock::now();
        status(&code);
        times.push_back(secondsSince(start));
    }
    close();
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Runs a program to its end, its output going nowhere; true when it exited
// with status 0.
bool runProgram(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        const int nowhere = open("/dev/null", O_WRONLY);
        if (nowhere >= 0) dup2(nowhere, STDOUT_FILENO);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Times `run` once per iteration and prints the mean beside the exchange.
template <typename Run>
void timeAgainstExchange(benchmark::State& state, double exchange, Run run) {
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!run()) {
            state.SkipWithError("the run failed");
            break;
        }
        const double took = secondsSince(start);
        state.SetIterationTime(took);
        total += took;
    }
    const double mean = state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
    state.counters["exchange_us"] = exchange * 1e6;
    state.counters["x_exchange"] = exchange > 0 ? mean / exchange : 0;
}

void BM_ZelstatusRun(benchmark::State& state) {
    zel::test::ZelsimProcess sim(1);
    sim.useForLibraries();
    const double exchange = statusExchangeSeconds();
    double nothing = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        runProgram("/bin/true");
        nothing += secondsSince(start) / 5;
    }
    timeAgainstExchange(state, exchange, [] { return runProgram(std::string(ZELUSB_BENCH_BIN_DIR) + "/zelstatus"); });
    state.counters["bin_true_ms"] = nothing * 1e3;
}
BENCHMARK(BM_ZelstatusRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30)->Repetitions(3);

void BM_OpenStatusClose(benchmark::State& state) {
    zel::test::ZelsimProcess sim(1);
    sim.useForLibraries();
    const double exchange = statusExchangeSeconds();
    zel::test::LibrarySet libs(zel::test::realSiblings());
    auto open = libs.fn<decltype(zelusb_open)>("zelusb_open");
    auto status = libs.fn<decltype(zelusb_status)>("zelusb_status");
    auto close = libs.fn<decltype(zelusb_close)>("zelusb_close");
    timeAgainstExchange(state, exchange, [&] {
        unsigned short code = 0;
        const bool ok = open(&code) == 1 && status(&code) == 1;
        close();
        return ok;
    });
}
BENCHMARK(BM_OpenStatusClose)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
