// zelprint as a user runs it, timed from the outside: a whole run (start,
// open, list, read and scale the photograph, colour matching and sharpening
// in the library, the sheet sent to the emulated printer, close) on a
// 2560 x 1600 and a 5120 x 2880 JPEG, and in the same iteration ImageMagick's
// convert doing the same image work on the same file (scale to the medium on
// white, source and printer profile, unsharp mask), its output discarded.
// The counters give the ratio (convert's time over zelprint's: above 1
// zelprint is faster) and both programs' peak resident memory.
//
// Also the listing cost of item "a held printer": zelprint --list, zelstatus
// and a print on the free printer while this process holds the other
// printer's lock, as another program does for a whole page.
//
// The emulator is served by `zelsim serve` in a private directory, with no
// print time (the printer is never busy) and no capture files. Images come
// from bench/zelprint/fetch-images; convert from scripts/install-deps --bench.
// Run by hand: build/bin/zelprint_bench.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "child_run.h"
#include "platform/named_mutex.h"

namespace {

namespace fs = std::filesystem;
using zel::bench::BackgroundChild;
using zel::bench::ChildCost;
using zel::bench::runChild;

const std::string kBin = ZELPRINT_BENCH_BIN_DIR;
const std::string kData = ZELPRINT_BENCH_DATA_DIR;
const std::string kSourceProfile = "/usr/share/color/icc/colord/sRGB.icc";
const std::string kPrinterProfile = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const char* const kImages[] = {"FallenLeaf-2560x1600.jpg", "Volna-5120x2880.jpg"};

std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string findConvert() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"})
        if (access((std::string(dir) + "/convert").c_str(), X_OK) == 0) return std::string(dir) + "/convert";
    return {};
}

// The emulator with two printers, for the whole program run.
class Emulator {
public:
    Emulator() : dir_(fs::temp_directory_path() / ("zelprint-bench-" + std::to_string(getpid()))) {
        fs::create_directories(dir_);
        server_ = std::make_unique<BackgroundChild>(
            std::vector<std::string>{kBin + "/zelsim", "serve", "--dir", (dir_ / "sim").string(), "--printers", "2",
                                     "--print-time", "0"},
            "ready");
        setenv("ZELUSB_BACKEND", "sim", 1);
        setenv("ZELUSB_SIM_DIR", (dir_ / "sim").c_str(), 1);
    }
    ~Emulator() {
        server_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    bool ready() const { return server_->ready(); }
    // The name of printer k's lock, as every program using the library opens it.
    std::string lockName(int k) const {
        const fs::path printer = dir_ / "sim" / ("printer00" + std::to_string(k));
        return "usb#vid_" + firstLine(printer / "idVendor") + "&pid_" + firstLine(printer / "idProduct") + "#" +
               firstLine(printer / "serial") + "#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
    }
    fs::path scratch() const { return dir_; }

private:
    fs::path dir_;
    std::unique_ptr<BackgroundChild> server_;
};

Emulator& emulator() {
    static Emulator e;
    return e;
}

bool usable(benchmark::State& state, const std::string& image) {
    if (!emulator().ready()) {
        state.SkipWithError("zelsim serve did not start");
        return false;
    }
    if (!image.empty() && !fs::exists(image)) {
        state.SkipWithError(("no " + image + ": run bench/zelprint/fetch-images").c_str());
        return false;
    }
    return true;
}

// zelprint with colour matching and sharpening on medium A (1844 x 1240),
// beside convert doing the same to the same size.
void BM_PhotoEndToEnd(benchmark::State& state) {
    const std::string image = kData + "/" + kImages[state.range(0)];
    if (!usable(state, image)) return;
    const std::string convert = findConvert();
    const std::vector<std::string> zelprint = {kBin + "/zelprint", "--printer", "0", "--media", "A",
                                               "--icc", kSourceProfile, kPrinterProfile, "--sharpen", "normal", image};
    const std::vector<std::string> magick = {convert, image, "-resize", "1844x1240", "-background", "white",
                                             "-gravity", "center", "-extent", "1844x1240", "-profile", kSourceProfile,
                                             "-profile", kPrinterProfile, "-unsharp", "0x1", "-depth", "8",
                                             "rgb:/dev/null"};
    double convertSeconds = 0, zelprintMb = 0, convertMb = 0, zelprintSeconds = 0;
    for (auto _ : state) {
        const ChildCost run = runChild(zelprint);
        if (run.status != 0) {
            state.SkipWithError("zelprint failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        zelprintSeconds += run.seconds;
        zelprintMb = std::max(zelprintMb, run.residentMb);
        if (!convert.empty()) {
            const ChildCost peer = runChild(magick);
            convertSeconds += peer.seconds;
            convertMb = std::max(convertMb, peer.residentMb);
        }
    }
    state.counters["zelprint_MB"] = zelprintMb;
    if (convert.empty()) {
        state.SetLabel("convert not installed (scripts/install-deps --bench): no ratio");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["convert_s"] = convertSeconds / n;
    state.counters["convert_MB"] = convertMb;
    state.counters["convert_over_zelprint"] = convertSeconds / zelprintSeconds;
    state.SetLabel(kImages[state.range(0)]);
}
BENCHMARK(BM_PhotoEndToEnd)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// While this process holds printer 0's lock (another program printing a
// page): each tool's run, which may wait for that printer once, at most a
// second, and not for every listing.
void BM_HeldPrinter(benchmark::State& state) {
    if (!usable(state, "")) return;
    const std::string image = kData + "/" + kImages[0];
    const std::vector<std::vector<std::string>> runs = {
        {kBin + "/zelprint", "--list"},
        {kBin + "/zelstatus"},
        {kBin + "/zelprint", "--printer", "1", "--media", "A", image},
    };
    const std::vector<std::string>& args = runs[static_cast<std::size_t>(state.range(0))];
    if (state.range(0) == 2 && !usable(state, image)) return;
    const auto lock = zel::platform::NamedMutex::open(emulator().lockName(0));
    if (!lock || lock->lock(1000) != zel::platform::WaitResult::Acquired) {
        state.SkipWithError("cannot hold printer 0's lock");
        return;
    }
    for (auto _ : state) state.SetIterationTime(runChild(args).seconds);
    lock->unlock();
    state.SetLabel(state.range(0) == 0 ? "zelprint --list" : state.range(0) == 1 ? "zelstatus" : "zelprint on printer 1");
}
BENCHMARK(BM_HeldPrinter)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
