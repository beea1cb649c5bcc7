// zelprintd as the tests start it: `zelprintd server` on a free loopback
// port, with its own state, spool and log directory and SNAP_COMMON pointing
// into it (so its control socket is private), serving the emulator's
// printers; stopped with SIGTERM by process id.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/zelsim_process.h"

namespace zel::test {

struct ProgramRun {
    int status;
    std::string output;  // standard output and standard error together
};

// Runs a program (words without single quotes) through the shell; its exit
// status and output.
ProgramRun runProgram(const std::vector<std::string>& words, int limitMs = 60000);

// A TCP port on 127.0.0.1 that nothing listens on right now.
int freeLoopbackPort();

class PrinterAppServer {
public:
    // Starts the server with `-o name=value` options added to the test
    // defaults (no TLS, no login, debug log) and waits until it answers.
    explicit PrinterAppServer(const ZelsimProcess& sim, const std::vector<std::string>& options = {});
    ~PrinterAppServer();  // stop()

    // Runs `zelprintd SUB-COMMAND args...` against this server.
    ProgramRun subCommand(const std::vector<std::string>& args) const;
    // Waits until `zelprintd printers` lists `count` printers (the server
    // adds the attached ones by itself); throws after the start time-out.
    void waitForPrinters(std::size_t count) const;

    int port() const { return port_; }
    // ipp://localhost:PORT/ipp/print/ZEL-M5_SERIAL
    std::string printerUri(const std::string& serial) const;
    std::string webUrl(const std::string& serial) const;
    std::filesystem::path stateDir() const { return dir_ / "state"; }
    std::filesystem::path logFile() const { return stateDir() / "zelprintd.log"; }
    std::string log() const;

    // SIGTERM and wait; true when the server ended by itself.
    bool stop();
    bool running() const;

private:
    TempDir dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

// The whole pages the emulator captured for printer i: the copies of each,
// in order.
std::vector<int> capturedCopies(const ZelsimProcess& sim, int printer);

} // namespace zel::test
