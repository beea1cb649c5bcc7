// Pages under load: T application threads of one process each print pages of
// 640 x 480 pixels on one of P emulated printers (thread t on printer t mod
// P), taking the printer's lock for every page, as the load test does.
// Reports pages per second over all threads, the time a page waited for its
// printer's lock (median and max, in ms) and the peak resident memory of the
// process. The emulator runs as its own process and saves every page.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/contended_page.h"
#include "support/zelsim_process.h"
#include "zelusb/library_set.h"

namespace {

using namespace std::chrono;

constexpr unsigned char kMedium = 'A';
constexpr unsigned short kWidth = 640, kHeight = 480;
constexpr int kPagesPerThread = 4;

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void BM_ContendedPages(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const int printers = static_cast<int>(state.range(1));
    zel::test::ZelsimProcess sim(printers, {"--print-time", "1"});
    for (int p = 0; p < printers; ++p)
        if (sim.ctl(p, {"media", "add", std::to_string(kMedium), std::to_string(kWidth), std::to_string(kHeight),
                        "0"}) != 0)
            return state.SkipWithError("the emulator did not take the medium");
    sim.useForLibraries();
    zel::test::LibrarySet libs(zel::test::realSiblings());
    const zel::test::PageExports calls(libs);
    if (calls.makeThread(static_cast<unsigned short>(threads)) != 1)
        return state.SkipWithError("zelusb_MakeThread failed");
    const std::vector<unsigned char> page(std::size_t{kWidth} * 3 * kHeight, 0x80);

    std::mutex guard;
    std::vector<double> waitsMs;  // one for each page
    int failures = 0;
    for (auto _ : state) {
        std::latch ready(threads), go(1);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                zel::test::ContendedPrinter session(calls, static_cast<unsigned char>(t % printers), kMedium, kWidth,
                                                    kHeight, seconds(120));
                std::vector<double> mine;
                bool ok = session.ready();
                ready.count_down();
                go.wait();
                for (int p = 0; ok && p < kPagesPerThread; ++p) {
                    duration<double, std::milli> waited{};
                    ok = session.printPage(page, &waited);
                    mine.push_back(waited.count());
                }
                std::lock_guard<std::mutex> hold(guard);
                waitsMs.insert(waitsMs.end(), mine.begin(), mine.end());
                if (!ok) ++failures;
            });
        }
        ready.wait();  // every session is open and set up: only pages are timed
        const auto start = steady_clock::now();
        go.count_down();
        for (auto& w : workers) w.join();
        state.SetIterationTime(duration<double>(steady_clock::now() - start).count());
    }
    if (failures) return state.SkipWithError((std::to_string(failures) + " threads failed to print").c_str());

    std::sort(waitsMs.begin(), waitsMs.end());
    const double pages = static_cast<double>(threads) * kPagesPerThread;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["lock_wait_median_ms"] = waitsMs.empty() ? 0.0 : waitsMs[waitsMs.size() / 2];
    state.counters["lock_wait_max_ms"] = waitsMs.empty() ? 0.0 : waitsMs.back();
    state.counters["peak_resident_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_ContendedPages)
    ->ArgNames({"threads", "printers"})
    ->Args({1, 1})
    ->Args({8, 8})
    ->Args({32, 8})
    ->Args({100, 8})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
