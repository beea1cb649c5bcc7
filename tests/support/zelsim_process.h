// The emulator as a separate process for end-to-end tests: `zelsim serve` in a
// private directory with a traffic log, `zelsim ctl` to act on it, and the
// environment that points libusbport.so at it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace zel::test {

struct TrafficLine {
    int printer;
    bool out;  // host to printer
    std::vector<std::uint8_t> bytes;
};

class ZelsimProcess {
public:
    // Starts `zelsim serve --dir D --printers N --log L --out O [extra...]`
    // and waits for its ready line; throws when it does not come.
    explicit ZelsimProcess(int printers, const std::vector<std::string>& extra = {});
    ~ZelsimProcess();

    // Sets ZELUSB_BACKEND=sim and ZELUSB_SIM_DIR for libraries loaded later.
    void useForLibraries() const;

    // Runs `zelsim ctl --dir D PRINTER words...`; its exit status, and its
    // output in *output when given.
    int ctl(int printer, const std::vector<std::string>& words, std::string* output = nullptr) const;

    // The serial number printer i reports (its device path carries it too).
    std::string serial(int printer) const;
    // The lock name the library uses for printer i: its device path without
    // the "\\?\" prefix.
    std::string lockName(int printer) const;

    // Every transfer of the traffic log so far.
    std::vector<TrafficLine> traffic() const;
    // The traffic log once it stopped growing for a moment: everything the
    // emulator did so far is in it.
    std::vector<TrafficLine> settledTraffic() const;
    // Transfers of one printer and direction from the traffic log.
    std::vector<std::vector<std::uint8_t>> transfers(int printer, bool out) const;

    std::filesystem::path dir() const { return tmp_ / "sim"; }
    std::filesystem::path outDir() const { return tmp_ / "out"; }
    std::filesystem::path logFile() const { return tmp_ / "traffic.log"; }
    // The files the emulator saved for `printer` with this extension (".png"
    // for the pages as images, ".raw" for their bytes), in page order.
    std::vector<std::filesystem::path> capturedFiles(int printer, const std::string& extension) const;

    // The server's process id (to pause it with SIGSTOP and go on with SIGCONT).
    pid_t pid() const { return server_->pid(); }

    // Stops the server (SIGTERM) and waits for it; true when it ended cleanly.
    // The printers' locks go with them: a note a test left there (a page cut
    // off) must not reach a later emulator whose printer has the same serial
    // number.
    bool stop();

private:
    void removePrinterLocks() const;

    TempDir tmp_;
    int printers_;
    std::unique_ptr<ChildProcess> server_;
};

} // namespace zel::test
