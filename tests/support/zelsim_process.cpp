/*
 * Drives the emulator as separate processes and reads back what it leaves on disk. The constructor
 * starts `zelsim serve` as a ChildProcess in directories below tmp_ and blocks until it prints
 * "ready"; ctl starts one short-lived `zelsim ctl` per call. Transfers come from parsing the
 * traffic log, saved pages from per-printer output directories, and serial numbers from files in
 * the emulator's directory. Each printer's lock object is unlinked after start and again after
 * stop.
 */
#include "support/zelsim_process.h"

#include <signal.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/named_mutex.h"

namespace zel::test {

namespace {

const std::string kZelsim = std::string(ZELUSB_TEST_BIN_DIR) + "/zelsim";
constexpr int kWaitMs = 15000;

// "-" stands for a transfer without bytes; otherwise each pair of hex digits is one byte, so
// "1b40" gives {0x1b, 0x40}, and a lone last digit is dropped.
std::vector<std::uint8_t> fromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    if (hex == "-") return bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Returns the file's first line, or an empty string when the file cannot be opened.
std::string readLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

ZelsimProcess::ZelsimProcess(int printers, const std::vector<std::string>& extra) : printers_(printers) {
    std::vector<std::string> args = {"zelsim",          "serve", "--dir", dir().string(), "--printers",
                                     std::to_string(printers), "--log", logFile().string(), "--out",
                                     outDir().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    server_ = std::make_unique<ChildProcess>(kZelsim, args);
    if (!server_->waitForLine("ready", kWaitMs)) throw std::runtime_error("zelsim serve did not start");
    removePrinterLocks();  // left by an earlier run whose printer had the same serial number
}

void ZelsimProcess::removePrinterLocks() const {
    // Each printer's lockName goes through NamedMutex::objectName to the shared memory name; a
    // failing shm_unlink for a missing object is ignored.
    for (int i = 0; i < printers_; ++i) shm_unlink(platform::NamedMutex::objectName(lockName(i)).c_str());
}

ZelsimProcess::~ZelsimProcess() { stop(); }

bool ZelsimProcess::stop() {
    // Nothing running counts as a clean stop, so the destructor does nothing after an explicit
    // stop.
    if (!server_) return true;
    kill(server_->pid(), SIGTERM);
    // Only exit status 0 is clean; a death by signal or a time-out gives -1.
    const bool clean = server_->wait(kWaitMs) == 0;
    server_.reset();
    removePrinterLocks();
    return clean;
}

void ZelsimProcess::useForLibraries() const {
    setenv("ZELUSB_BACKEND", "sim", 1);
    setenv("ZELUSB_SIM_DIR", dir().c_str(), 1);
}

int ZelsimProcess::ctl(int printer, const std::vector<std::string>& words, std::string* output) const {
    std::vector<std::string> args = {"zelsim", "ctl", "--dir", dir().string(), std::to_string(printer)};
    args.insert(args.end(), words.begin(), words.end());
    ChildProcess process(kZelsim, args);
    std::string text = process.readAll(kWaitMs);
    if (output) *output = std::move(text);
    return process.wait(kWaitMs);
}

std::string ZelsimProcess::serial(int printer) const {
    char name[32];
    // Printer 7 reads its serial from printer007/serial.
    std::snprintf(name, sizeof name, "printer%03d", printer);
    return readLine(dir() / name / "serial");
}

std::string ZelsimProcess::lockName(int printer) const {
    char vendor[8], product[8];
    // Both ids are written as four lowercase hex digits.
    std::snprintf(vendor, sizeof vendor, "%04x", 0x1209);
    std::snprintf(product, sizeof product, "%04x", 0x0002);
    return std::string("usb#vid_") + vendor + "&pid_" + product + "#" + serial(printer) +
           "#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
}

std::vector<TrafficLine> ZelsimProcess::traffic() const {
    std::vector<TrafficLine> lines;
    std::ifstream in(logFile());
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#' are skipped, as are lines with fewer than six
        // fields.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string time, printer, connection, direction, length, hex;
        if (!(fields >> time >> printer >> connection >> direction >> length >> hex)) continue;
        // The printer field loses its first character before std::stoi reads the number; any
        // direction other than "OUT" counts as printer to host.
        lines.push_back({std::stoi(printer.substr(1)), direction == "OUT", fromHex(hex)});
    }
    return lines;
}

std::vector<TrafficLine> ZelsimProcess::settledTraffic() const {
    std::uintmax_t size = 0;
    // Checks the log size every 50 ms, at most 100 times, until two readings agree; a missing log
    // counts as size 0 and keeps the loop going.
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::error_code ec;
        const std::uintmax_t now = std::filesystem::file_size(logFile(), ec);
        if (!ec && now == size) break;
        size = ec ? 0 : now;
    }
    return traffic();
}

std::vector<std::vector<std::uint8_t>> ZelsimProcess::transfers(int printer, bool out) const {
    std::vector<std::vector<std::uint8_t>> result;
    for (auto& line : settledTraffic())
        if (line.printer == printer && line.out == out) result.push_back(std::move(line.bytes));
    return result;
}

std::vector<std::filesystem::path> ZelsimProcess::capturedFiles(int printer, const std::string& extension) const {
    std::vector<std::filesystem::path> files;
    // Unlike the emulator's own directory, this one carries the number without padding, as in
    // printer7; the files are sorted by name.
    const auto dir = outDir() / ("printer" + std::to_string(printer));
    if (std::filesystem::exists(dir))
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace zel::test
