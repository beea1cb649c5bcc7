// zelsim: the printer emulator's command line. Each command is a row of the
// table below: its name, a one-line summary, its help and its function.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "emulator/cli/command_line.h"
#include "emulator/cli/ctl_command.h"
#include "emulator/cli/serve_command.h"

namespace {

using zelsim::cli::UsageError;

// One row of the command table. help and run are plain function pointers, so a new command is one
// more row in kCommands with its two functions.
struct Command {
    const char* name;
    const char* summary;
    std::string (*help)();
    int (*run)(const std::vector<std::string>& args);
};

const Command kCommands[] = {
    {"serve", "run simulated printers", zelsim::cli::serveHelp, zelsim::cli::runServe},
    {"ctl", "act on a running server (unplug, plug, model commands)", zelsim::cli::ctlHelp, zelsim::cli::runCtl},
};

std::string overview() {
    std::string text = "zelsim - a simulated USB photo printer for the zelusb libraries\n"
                       "usage: zelsim COMMAND [options]    zelsim COMMAND --help    zelsim --help\n"
                       "commands:\n";
    for (const Command& c : kCommands) {
        std::string name = std::string("  ") + c.name;
        // Pads the indented name to ten columns so the summaries line up: "  serve" (7 characters)
        // gains three spaces and "  ctl" gains five. A longer name would be cut.
        name.resize(10, ' ');
        text += name + c.summary + "\n";
    }
    text += "Programs find the printers with ZELUSB_BACKEND=sim and, unless the default\n"
            "directory is used, ZELUSB_SIM_DIR=D.\n";
    // The full help of every command follows the list, in table order.
    for (const Command& c : kCommands) text += "\n" + c.help();
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // No arguments counts as a usage error: the overview goes to stderr with status 2. An explicit
    // help request prints to stdout and exits 0.
    if (args.empty()) {
        std::fputs(overview().c_str(), stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(overview().c_str(), stdout);
        return 0;
    }
    for (const Command& command : kCommands) {
        if (args[0] != command.name) continue;
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // Only the first word after the command is checked for help; later words go to the
        // command's own parser.
        if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
            std::fputs(command.help().c_str(), stdout);
            return 0;
        }
        // A usage error prints the message plus the command's help and exits 2. Any other
        // std::exception exits 1. Otherwise the command's own status is returned.
        try {
            return command.run(rest);
        } catch (const UsageError& e) {
            std::fprintf(stderr, "zelsim %s: %s\n%s", command.name, e.what(), command.help().c_str());
            return 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zelsim %s: %s\n", command.name, e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "zelsim: unknown command \"%s\"; see zelsim --help\n", args[0].c_str());
    return 2;
}
