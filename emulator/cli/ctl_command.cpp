/*
 * Implements `zelsim ctl`: it parses the directory option, the positional printer number and the
 * command words, sends them as one request over the server's control socket and reports the
 * answer. The directory defaults to the same environment-derived one that serve uses, and --dir
 * replaces it. A refused or missing answer goes to stderr with exit status 1. A carried-out
 * command prints its text to stdout and exits 0.
 */
#include "emulator/cli/ctl_command.h"
#include "emulator/model/control_words.h"

#include <cstdio>
#include <filesystem>

#include "emulator/cli/command_line.h"
#include "emulator/device/control_channel.h"
#include "platform/usb_environment.h"

namespace zelsim::cli {

namespace {

struct CtlOptions {
    std::filesystem::path dir;
};

// Control commands run inside the model may take a while (a long answer
// being prepared); the server answers everything else at once.
constexpr int kAnswerTimeoutMs = 30000;

const std::vector<OptionSpec<CtlOptions>>& ctlOptionSpecs() {
    static const std::vector<OptionSpec<CtlOptions>> specs = {
        {"--dir", "D", "directory of the running server (default as for serve)",
         [](CtlOptions& o, const std::string& v) {
             // An empty value is rejected here, so an empty --dir never reaches
             // sendControlRequest.
             if (v.empty()) throw UsageError("--dir needs a directory");
             o.dir = v;
         }},
    };
    return specs;
}

} // namespace

std::string ctlHelp() {
    return "usage: zelsim ctl [--dir D] PRINTER COMMAND [ARGUMENTS...]\n"
           "Sends a command to printer PRINTER (0, 1, ...) of the server running in D.\n"
           "options:\n" +
           describeOptions(ctlOptionSpecs()) +
           "commands:\n"
           "  unplug                the printer disappears; its open connections fail at once\n"
           "  plug                  the printer appears again\n"
           "  anything else         is handed to the printer model, which answers it or refuses it\n"
           "\n" +
           std::string(kControlWordsHelp);
}

int runCtl(const std::vector<std::string>& args) {
    CtlOptions options;
    // The environment default is set before parsing so that --dir can override it.
    options.dir = zel::platform::simDirectoryFromEnvironment();
    const auto positional = parseOptions(ctlOptionSpecs(), args, options, true);
    if (positional.size() < 2) throw UsageError("ctl needs a printer number and a command");
    ControlRequest request;
    // For `zelsim ctl 2 unplug`, positional is {"2", "unplug"}, which gives printer 2 and words
    // {"unplug"}. A number outside 0 to 999 is a usage error.
    request.printer = parseNumber("PRINTER", positional[0], 0, 999);
    request.words.assign(positional.begin() + 1, positional.end());
    const ControlAnswer answer = sendControlRequest(options.dir, request, kAnswerTimeoutMs);
    if (!answer.ok) {
        std::fprintf(stderr, "zelsim ctl: %s\n", answer.text.c_str());
        return 1;
    }
    // Text that lacks a final newline gets one, so the output always ends a line; an empty text
    // prints nothing.
    if (!answer.text.empty())
        std::printf("%s%s", answer.text.c_str(), answer.text.back() == '\n' ? "" : "\n");
    return 0;
}

} // namespace zelsim::cli
