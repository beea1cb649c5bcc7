/*
 * Implements `zelsim serve`. The options fill a ServeOptions, which yields the server
 * configuration and the transfer handler, and a Server built on both runs until a stop signal
 * arrives. The stop signals are blocked before anything else starts and are then collected
 * synchronously with sigwait, so no signal handler runs and shutdown happens on this thread.
 * "ready" is written to stdout only after start() succeeds, while informational messages go to
 * stderr, so a parent process can wait for that one line.
 */
#include "emulator/cli/serve_command.h"

#include <signal.h>

#include <cstdio>
#include <exception>

#include "emulator/cli/handler_factory.h"
#include "emulator/device/server.h"
#include "emulator/device/traffic_record.h"
#include "platform/usb_environment.h"

namespace zelsim::cli {

const std::vector<OptionSpec<ServeOptions>>& serveOptionSpecs() {
    static const std::vector<OptionSpec<ServeOptions>> specs = {
        {"--dir", "D", "directory of the printers (default: $ZELUSB_SIM_DIR, else $XDG_RUNTIME_DIR/zelsim, else /tmp/zelsim-<uid>)",
         [](ServeOptions& o, const std::string& v) {
             // The value lambdas run during parseOptions. A UsageError thrown here makes main
             // print the message with the usage text and exit 2.
             if (v.empty()) throw UsageError("--dir needs a directory");
             o.dir = v;
         }},
        {"--printers", "N", "number of printers, 1 to 128 (1 to 1000 with --echo; default 1)",
         [](ServeOptions& o, const std::string& v) { o.printers = parseNumber("--printers", v, 1, 1000); }},
        {"--log", "FILE", "write every transfer to FILE (format below)",
         [](ServeOptions& o, const std::string& v) {
             if (v.empty()) throw UsageError("--log needs a file name");
             o.log = v;
         }},
        {"--out", "DIR", "save received pages (PNG and raw) and firmware in DIR/printerN",
         [](ServeOptions& o, const std::string& v) {
             if (v.empty()) throw UsageError("--out needs a directory");
             o.model.outDir = v;
         }},
        {"--print-time", "MS", "printing time per copy (default 2000)",
         [](ServeOptions& o, const std::string& v) {
             // Times are limited to 0 to 3600000 ms (one hour), a range the std::uint32_t cast
             // always holds.
             o.model.printer.printTimeMs = static_cast<std::uint32_t>(parseNumber("--print-time", v, 0, 3600000));
         }},
        {"--rewrite-time", "MS", "time a firmware update with reset shows status \"7\" (default 5000)",
         [](ServeOptions& o, const std::string& v) {
             o.model.printer.rewriteTimeMs =
                 static_cast<std::uint32_t>(parseNumber("--rewrite-time", v, 0, 3600000));
         }},
        {"--diag-time", "MS", "duration of a self-diagnosis (default 1000)",
         [](ServeOptions& o, const std::string& v) {
             o.model.printer.diagnosisTimeMs = static_cast<std::uint32_t>(parseNumber("--diag-time", v, 0, 3600000));
         }},
        {"--data-timeout", "MS", "a data phase without data this long ends (default 0: never)",
         [](ServeOptions& o, const std::string& v) {
             o.model.printer.dataTimeoutMs = static_cast<std::uint32_t>(parseNumber("--data-timeout", v, 0, 3600000));
         }},
        {"--block-size", "N", "data bytes per data block, 1 to 510 (default 255)",
         [](ServeOptions& o, const std::string& v) {
             // The bounds 1 to 510 here and 0 to 65535 below keep both values within std::uint16_t
             // before the cast.
             o.model.printer.blockSize = static_cast<std::uint16_t>(parseNumber("--block-size", v, 1, 510));
         }},
        {"--preprint-bytes", "N", "bytes of pre-print data (default 1024)",
         [](ServeOptions& o, const std::string& v) {
             o.model.printer.prePrintBytes = static_cast<std::uint16_t>(parseNumber("--preprint-bytes", v, 0, 65535));
         }},
        {"--echo", "", "no printer model: answer every transfer with a copy of itself (loopback)",
         [](ServeOptions& o, const std::string&) { o.echo = true; }},
    };
    return specs;
}

std::string serveHelp() {
    return "usage: zelsim serve [options]\n"
           "Creates the printers as entries of the directory, prints \"ready\" once they can be\n"
           "opened, and serves them until SIGINT or SIGTERM. Leftovers of a server that was\n"
           "killed are removed at the start; two servers cannot share a directory.\n"
           "options:\n" +
           describeOptions(serveOptionSpecs()) +
           "traffic log: one line per transfer,\n"
           "  <seconds> p<printer> c<connection> <OUT|IN> <length> <hex>\n"
           "  seconds since the start (microseconds), printer from 0, connection number,\n"
           "  OUT host to printer / IN printer to host, byte count, lower-case hex bytes\n"
           "  without spaces (\"-\" when empty); lines starting with '#' are notes\n"
           "  (start, connect, disconnect, unplug, plug, device reset).\n";
}

int runServe(const std::vector<std::string>& args) {
    ServeOptions options;
    // The environment default is set before parsing so that --dir overrides it.
    options.dir = zel::platform::simDirectoryFromEnvironment();
    // This command takes options only, so any positional argument is a usage error.
    if (!parseOptions(serveOptionSpecs(), args, options, false).empty())
        throw UsageError("serve takes no positional arguments");

    // The signals that stop the server are taken by sigwait below; every
    // thread started from here on inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, a write to a socket whose peer has gone returns an error instead of
    // ending the process.
    signal(SIGPIPE, SIG_IGN);

    ServerConfig config;
    config.directory = options.dir;
    // The serial numbers are derived from the directory, so servers in different directories
    // present different printers.
    config.printers = defaultPrinters(options.dir, options.printers);
    config.logFile = options.log;
    config.recordTraffic = false;  // the log file is this process's record
    std::unique_ptr<TransferHandler> handler;
    try {
        // --echo gives a loopback handler that ignores the model options. Otherwise the model gets
        // one serial per configured printer.
        handler = makeTransferHandler(options, config);
    } catch (const std::invalid_argument& e) {
        // An std::invalid_argument from building the handler is treated as bad options, so main
        // reports it with the usage text and status 2.
        throw UsageError(e.what());
    }
    // handler is declared before server, so it is destroyed after server and lives as long as the
    // server can use it.
    Server server(config, *handler);
    try {
        server.start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelsim serve: %s\n", e.what());
        // A failed start returns 1 without printing "ready".
        return 1;
    }
    std::fprintf(stderr, "zelsim: %d printer(s) in %s\n", options.printers, options.dir.c_str());
    std::printf("ready\n");
    // The flush sends "ready" at once, even when stdout is a pipe and therefore fully buffered.
    std::fflush(stdout);
    int signal = 0;
    // Blocks until SIGINT, SIGTERM or SIGHUP arrives; the number of the signal is not used.
    sigwait(&stopSignals, &signal);
    // stop() runs before server and handler are destroyed at the end of the function, and the exit
    // status is 0.
    server.stop();
    return 0;
}

} // namespace zelsim::cli
