// How fast a plain page goes from zelusb_write to the emulated printer's
// capture: a 1844 x 2492 page (13.8 MB) with identity tables, no colour
// world and no sharpening, through libzelusb.so and its real sibling
// libraries (loaded by file name) into the printer model of an emulator
// served in this process, like BM_HostToPrinter's. The time runs from the
// call of zelusb_write until the printer model holds the complete capture;
// opening and closing the page are not counted. Pages are counted but not
// saved to files; the model checksums every byte it receives.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "emulated_printers.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace zel::bench;

void BM_PlainPageToCapture(benchmark::State& state) {
    EmulatedPrinters printers(1);
    const Exports& zelusb = printers.zelusb();
    const std::vector<unsigned char> page = randomPage();

    unsigned short code = 0;
    if (zelusb.open(&code) != 1 || !preparePlainPage(zelusb)) state.SkipWithError("cannot set up the page");
    std::size_t pages = 0;
    for (auto _ : state) {
        unsigned short id = 0;
        if (zelusb.startpage(0, &id, &code) != 1) {
            state.SkipWithError(("startpage failed: " + std::to_string(code)).c_str());
            break;
        }
        // Every command of the page open was answered: what arrives now is the page.
        printers.counts().reset(0);
        unsigned int length = static_cast<unsigned int>(page.size());
        const auto start = Clock::now();
        const int written = zelusb.write(page.data(), &length, &code);
        const bool arrived = written == 1 && printers.counts().waitFor(0, page.size());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        zelusb.endpage(&code);
        const zelsim::PrinterState printed = printers.model().state(0);
        const bool captured = arrived && printed.captures.size() == ++pages && printed.captures.back().complete;
        if (!captured) {
            state.SkipWithError("the page did not arrive whole");
            break;
        }
    }
    zelusb.close();
    state.SetBytesProcessed(static_cast<std::int64_t>(pages * page.size()));
}
BENCHMARK(BM_PlainPageToCapture)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace
