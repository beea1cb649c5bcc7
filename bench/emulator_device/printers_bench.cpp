// Eight emulated printers printing at once, each from its own thread of one
// process, against one of them printing alone in the same run: plain pages of
// 1844 x 2492 (13.8 MB) through libzelusb.so and its real sibling libraries
// (loaded by file name) into the printer model of an emulator served in this
// process. A thread opens, selects its printer and sets up the page before the
// clock starts; the clock stops when its printer holds its last page, and
// closing is not counted. Prints pages per second of all printers together,
// its ratio to one printer alone, and the library's CPU time per page: the CPU
// time of the printing threads, which carry the page data (the emulator runs
// on threads of its own, the library's short-lived command workers are left
// out).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/thread_cpu_time.h"
#include "emulated_printers.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace zel::bench;

constexpr int kPrinters = 8;
constexpr int kPagesEach = 2;
constexpr int kRounds = 3;

struct Outcome {
    bool ok = false;
    Clock::time_point end;
    double cpuSeconds = 0;
};

// One thread's work: open, select the printer at list position k, set up the
// page, wait for the others, print `pages` pages until the printer holds them,
// close.
void printOn(EmulatedPrinters& printers, int k, int pages, const std::vector<unsigned char>& page,
             std::barrier<>& ready, Outcome& outcome) {
    const Exports& zelusb = printers.zelusb();
    unsigned short code = 0;
    unsigned char list[128];
    bool ok = zelusb.open(&code) == 1 && zelusb.listup(list) > k && zelusb.select(list[k], &code) == list[k] &&
              preparePlainPage(zelusb);
    printers.counts().reset(k);
    ready.arrive_and_wait();
    const double cpuStart = threadCpuSeconds();
    for (int i = 0; ok && i < pages; ++i) {
        unsigned short id = 0;
        unsigned int length = static_cast<unsigned int>(page.size());
        ok = zelusb.startpage(0, &id, &code) == 1;
        ok = ok && zelusb.write(page.data(), &length, &code) == 1;
        ok = zelusb.endpage(&code) == 1 && ok;
    }
    ok = ok && printers.counts().waitFor(k, page.size() * static_cast<std::size_t>(pages));
    outcome = {ok, Clock::now(), threadCpuSeconds() - cpuStart};
    zelusb.close();
}

struct Round {
    bool ok = true;
    double seconds = 0;
    double cpuSeconds = 0;
    int pages = 0;
};

// `threads` threads, thread k printing on printer k, started together.
Round printRound(EmulatedPrinters& printers, int threads, const std::vector<unsigned char>& page) {
    std::barrier ready(threads + 1);
    std::vector<Outcome> outcomes(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    for (int k = 0; k < threads; ++k)
        workers.emplace_back(printOn, std::ref(printers), k, kPagesEach, std::cref(page), std::ref(ready),
                             std::ref(outcomes[static_cast<std::size_t>(k)]));
    ready.arrive_and_wait();
    const auto start = Clock::now();
    for (auto& worker : workers) worker.join();
    Round round;
    Clock::time_point last = start;
    for (const Outcome& o : outcomes) {
        round.ok = round.ok && o.ok;
        last = std::max(last, o.end);
        round.cpuSeconds += o.cpuSeconds;
        round.pages += kPagesEach;
    }
    round.seconds = std::chrono::duration<double>(last - start).count();
    return round;
}

void BM_EightPrintersFromEightThreads(benchmark::State& state) {
    EmulatedPrinters printers(kPrinters);
    if (printers.zelusb().makeThread(kPrinters) != 1) state.SkipWithError("zelusb_MakeThread failed");
    const std::vector<unsigned char> page = randomPage();

    // One printer alone: a round to warm up, then as many rounds as below.
    Round alone;
    for (int round = 0; round <= kRounds; ++round) {
        const Round r = printRound(printers, 1, page);
        alone.ok = alone.ok && r.ok;
        if (round == 0) continue;
        alone.seconds += r.seconds;
        alone.cpuSeconds += r.cpuSeconds;
        alone.pages += r.pages;
    }
    if (!alone.ok) state.SkipWithError("one printer alone did not print");
    Round all;
    for (auto _ : state) {
        const Round round = printRound(printers, kPrinters, page);
        if (!round.ok) {
            state.SkipWithError("a printer did not print");
            break;
        }
        state.SetIterationTime(round.seconds);
        all.seconds += round.seconds;
        all.cpuSeconds += round.cpuSeconds;
        all.pages += round.pages;
    }
    const double perSecond = all.seconds > 0 ? all.pages / all.seconds : 0;
    const double alonePerSecond = alone.seconds > 0 ? alone.pages / alone.seconds : 0;
    state.counters["pages_per_s"] = perSecond;
    state.counters["one_printer_pages_per_s"] = alonePerSecond;
    state.counters["x_one_printer"] = alonePerSecond > 0 ? perSecond / alonePerSecond : 0;
    state.counters["cpu_ms_per_page"] = all.pages ? 1e3 * all.cpuSeconds / all.pages : 0;
    state.counters["one_printer_cpu_ms_per_page"] = alone.pages ? 1e3 * alone.cpuSeconds / alone.pages : 0;
    state.SetLabel(std::to_string(kPrinters) + " printers, " + std::to_string(kPagesEach) + " pages each per round; " +
                   std::to_string(std::thread::hardware_concurrency()) + " processors");
}
BENCHMARK(BM_EightPrintersFromEightThreads)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);

} // namespace
