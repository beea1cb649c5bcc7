/*
 * Starts and drives the processes the printer-app tests need. runProgram runs a command line
 * through sh and collects its merged output and exit status. PrinterAppServer uses runProgram for
 * zelprintd sub-commands, but launches `zelprintd server` itself as a child, with a private
 * SNAP_COMMON and a port from freeLoopbackPort. Its constructor returns only once both the TCP
 * port and the control socket exist. waitForPrinters polls `zelprintd printers` until the count is
 * right, and capturedCopies reads the emulator's capture list.
 */
#include "printer_app_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zel::test {

namespace {

const std::string kZelprintd = std::string(ZELUSB_TEST_BIN_DIR) + "/zelprintd";
constexpr int kStartMs = 20000;

bool answers(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

} // namespace

// Each word is wrapped in single quotes and exec replaces the shell, so the status is the
// program's own: {"lp", "-n", "3"} becomes exec 'lp' '-n' '3' 2>&1. Output is read to the end
// before waiting for the exit.
ProgramRun runProgram(const std::vector<std::string>& words, int limitMs) {
    std::string command = "exec";
    for (const std::string& w : words) command += " '" + w + "'";
    command += " 2>&1";
    ChildProcess process("/bin/sh", {"sh", "-c", command});
    ProgramRun run;
    run.output = process.readAll(limitMs);
    run.status = process.wait(limitMs);
    return run;
}

int freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    // Binding port 0 lets the kernel pick a free port, which getsockname reads back; the socket is
    // then closed so the caller can bind that port.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    close(fd);
    return ntohs(addr.sin_port);
}

PrinterAppServer::PrinterAppServer(const ZelsimProcess& sim, const std::vector<std::string>& options) {
    sim.useForLibraries();
    // The control socket zelprintd.sock appears in this directory, and the start loop below waits
    // for it.
    setenv("SNAP_COMMON", dir_.path().c_str(), 1);
    port_ = freeLoopbackPort();
    std::vector<std::string> args = {"zelprintd", "server",  "-o", "state-directory=" + stateDir().string(),
                                     "-o",        "server-port=" + std::to_string(port_),
                                     "-o",        "no-tls=yes", "-o", "no-login=yes", "-o", "log-level=debug"};
    for (const std::string& o : options) {
        args.push_back("-o");
        args.push_back(o);
    }
    server_ = std::make_unique<ChildProcess>(kZelprintd, args);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    // Polls every 20 ms for up to 20 s until the port accepts connections and the control socket
    // exists, and throws otherwise.
    while (!answers(port_) || !std::filesystem::exists(dir_ / "zelprintd.sock")) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("zelprintd did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PrinterAppServer::~PrinterAppServer() { stop(); }

bool PrinterAppServer::stop() {
    // After the first call server_ is empty, so stop and the destructor may both run; only the
    // first call reports whether the exit status was 0.
    if (!server_) return true;
    kill(server_->pid(), SIGTERM);
    const bool clean = server_->wait(kStartMs) == 0;
    server_.reset();
    return clean;
}

// Signal 0 only checks that the process still exists.
bool PrinterAppServer::running() const { return server_ && kill(server_->pid(), 0) == 0; }

ProgramRun PrinterAppServer::subCommand(const std::vector<std::string>& args) const {
    std::vector<std::string> words = {kZelprintd};
    words.insert(words.end(), args.begin(), args.end());
    return runProgram(words);
}

void PrinterAppServer::waitForPrinters(std::size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    for (;;) {
        const ProgramRun listed = subCommand({"printers"});
        // One printer per output line; the command must succeed and list exactly count printers.
        const auto lines = static_cast<std::size_t>(std::count(listed.output.begin(), listed.output.end(), '\n'));
        if (listed.status == 0 && lines == count) return;
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("zelprintd printers: " + listed.output);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::string PrinterAppServer::printerUri(const std::string& serial) const {
    return "ipp://localhost:" + std::to_string(port_) + "/ipp/print/ZEL-M5_" + serial;
}

std::string PrinterAppServer::webUrl(const std::string& serial) const {
    return "http://localhost:" + std::to_string(port_) + "/ZEL-M5_" + serial + "/";
}

std::string PrinterAppServer::log() const {
    std::ifstream in(logFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<int> capturedCopies(const ZelsimProcess& sim, int printer) {
    std::string text;
    sim.ctl(printer, {"captures"}, &text);
    std::vector<int> copies;
    // Whole pages only: "page 1 page: 6859680 of 6859680 bytes, ... copies 2".
    static const std::regex page(R"(^page \d+ page: (\d+) of (\d+) bytes.* copies (\d+))");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        // Only lines whose received byte count equals the total are counted, so a partly sent
        // sheet is skipped.
        if (std::regex_search(line, m, page) && m[1] == m[2]) copies.push_back(std::stoi(m[3]));
    }
    return copies;
}

} // namespace zel::test
