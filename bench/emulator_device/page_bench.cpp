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
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "emulator/device/server.h"
#include "emulator/model/printer_model.h"
#include "zelusb.h"
#include "zelusb/library_set.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned short kWidth = 1844;
constexpr unsigned short kRows = 2492;
constexpr unsigned char kMedium = 'B';  // the emulator's single-image 1844 x 2492 medium

// The library's exports this benchmark calls.
struct Exports {
    explicit Exports(const zel::test::LibrarySet& libs)
        : open(libs.fn<decltype(zelusb_open)>("zelusb_open")),
          close(libs.fn<decltype(zelusb_close)>("zelusb_close")),
          setInfo(libs.fn<decltype(zelusb_setPrinterInfo)>("zelusb_setPrinterInfo")),
          imageformat(libs.fn<decltype(zelusb_imageformat)>("zelusb_imageformat")),
          startpage(libs.fn<decltype(zelusb_startpage)>("zelusb_startpage")),
          write(libs.fn<decltype(zelusb_write)>("zelusb_write")),
          endpage(libs.fn<decltype(zelusb_endpage)>("zelusb_endpage")) {}

    decltype(&zelusb_open) open;
    decltype(&zelusb_close) close;
    decltype(&zelusb_setPrinterInfo) setInfo;
    decltype(&zelusb_imageformat) imageformat;
    decltype(&zelusb_startpage) startpage;
    decltype(&zelusb_write) write;
    decltype(&zelusb_endpage) endpage;
};

// Opens the library on the emulated printer and sets up the plain page.
bool preparePlainPage(const Exports& zelusb) {
    unsigned short code = 0;
    if (zelusb.open(&code) != 1) return false;
    unsigned char medium[10] = {kMedium, kWidth & 0xFF, kWidth >> 8, kRows & 0xFF, kRows >> 8, 0, 0, 0, 0, 0};
    unsigned int length = sizeof medium;
    return zelusb.setInfo(0, medium, &length, &code) == 1 &&
           zelusb.imageformat(3, 3, 8, kWidth, kRows, nullptr, &code) == 1;
}

// The printer model behind a counter of the bytes the host wrote since the
// last reset, so the benchmark learns the moment the model has taken the
// page's last transfer without asking the model in a loop.
class CountingPrinter final : public zelsim::TransferHandler {
public:
    explicit CountingPrinter(zelsim::PrinterModel& model) : model_(model) {}

    std::vector<zelsim::Reply> onTransfer(int printer, std::uint64_t connection, const std::uint8_t* data,
                                          std::size_t size) override {
        auto replies = model_.onTransfer(printer, connection, data, size);
        {
            std::lock_guard<std::mutex> hold(mutex_);
            received_ += size;
        }
        arrived_.notify_one();
        return replies;
    }
    void onDisconnect(int printer, std::uint64_t connection) override { model_.onDisconnect(printer, connection); }

    void reset() {
        std::lock_guard<std::mutex> hold(mutex_);
        received_ = 0;
    }
    // True once `bytes` bytes arrived since the reset (30 s at most).
    bool waitFor(std::size_t bytes) {
        std::unique_lock<std::mutex> hold(mutex_);
        return arrived_.wait_for(hold, std::chrono::seconds(30), [&] { return received_ >= bytes; });
    }

private:
    zelsim::PrinterModel& model_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::size_t received_ = 0;
};

void BM_PlainPageToCapture(benchmark::State& state) {
    char pattern[] = "/tmp/zelbench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    zelsim::ModelOptions options;
    options.printer.printTimeMs = 1;  // the job records are free again for the next page
    zelsim::ServerConfig config;
    config.directory = dir / "sim";
    config.printers = zelsim::defaultPrinters(config.directory, 1);
    config.recordTraffic = false;
    for (const auto& printer : config.printers) options.serials.push_back(printer.serial);
    zelsim::PrinterModel model(options);
    CountingPrinter printer(model);
    {
        zelsim::Server server(config, printer);
        server.start();
        setenv("ZELUSB_BACKEND", "sim", 1);
        setenv("ZELUSB_SIM_DIR", config.directory.c_str(), 1);
        const std::string libDir = ZELUSB_BENCH_LIB_DIR;
        zel::test::LibrarySet libs({libDir + "/libusbport.so", libDir + "/libcolorxform.so", libDir + "/libimagefx.so"});
        const Exports zelusb(libs);

        std::vector<unsigned char> page(std::size_t{kWidth} * kRows * 3);
        std::mt19937 random(1);
        for (auto& b : page) b = static_cast<unsigned char>(random());

        if (!preparePlainPage(zelusb)) state.SkipWithError("cannot set up the page");
        std::size_t pages = 0;
        for (auto _ : state) {
            unsigned short id = 0, code = 0;
            if (zelusb.startpage(0, &id, &code) != 1) {
                state.SkipWithError(("startpage failed: " + std::to_string(code)).c_str());
                break;
            }
            // Every command of the page open was answered: what arrives now is the page.
            printer.reset();
            unsigned int length = static_cast<unsigned int>(page.size());
            const auto start = Clock::now();
            const int written = zelusb.write(page.data(), &length, &code);
            const bool arrived = written == 1 && printer.waitFor(page.size());
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            zelusb.endpage(&code);
            const zelsim::PrinterState printed = model.state(0);
            const bool captured = arrived && printed.captures.size() == ++pages && printed.captures.back().complete;
            if (!captured) {
                state.SkipWithError("the page did not arrive whole");
                break;
            }
        }
        zelusb.close();
        state.SetBytesProcessed(static_cast<std::int64_t>(pages * page.size()));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlainPageToCapture)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace
