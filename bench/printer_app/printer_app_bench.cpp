// A 2560 x 1600 JPEG photo from job submission to the printer's last byte
// (the emulator has the whole sheet): submitted over IPP to zelprintd, and
// the same photo, medium and options printed by zelprint. The photo is the
// demo's (scripts/demo fetches it) or, without it, a generated one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "ipp_client.h"
#include "printer_app_server.h"
#include "test_documents.h"

namespace zel::test {
namespace {

const std::string kZelprint = std::string(ZELUSB_TEST_BIN_DIR) + "/zelprint";

struct Bench {
    ZelsimProcess sim{2, {"--print-time", "0"}};
    PrinterAppServer app{sim};
    TempDir files;
    std::string photo;

    Bench() {
        app.waitForPrinters(2);
        const std::string demo = std::string(ZELUSB_SOURCE_DIR) +
                                 "/.cache/demo/wallpapers/usr/share/wallpapers/Path/contents/images/2560x1600.jpg";
        photo = std::filesystem::exists(demo) ? demo : (files / "photo.jpg").string();
        if (photo != demo) writePatternJpeg(photo, 2560, 1600, 1);
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

// Waits until printer `printer` has `count` whole sheets.
void waitForSheets(int printer, std::size_t count) {
    while (bench().sim.capturedFiles(printer, ".raw").size() < count)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
}

void BM_ZelprintdJpeg(benchmark::State& state) {
    Bench& b = bench();
    const std::string uri = b.app.printerUri(b.sim.serial(0));
    for (auto _ : state) {
        const std::size_t before = b.sim.capturedFiles(0, ".raw").size();
        const Submitted job = printFile(uri, b.photo, "image/jpeg");
        if (job.status != IPP_STATUS_OK) state.SkipWithError("the job was refused");
        waitForSheets(0, before + 1);
    }
}

void BM_ZelprintJpeg(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        const std::size_t before = b.sim.capturedFiles(1, ".raw").size();
        const ProgramRun run = runProgram({kZelprint, "--printer", "1", "--media", "A", "--sharpen", "soft", b.photo});
        if (run.status != 0) state.SkipWithError(run.output.c_str());
        waitForSheets(1, before + 1);
    }
}

BENCHMARK(BM_ZelprintdJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ZelprintJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
} // namespace zel::test

BENCHMARK_MAIN();
