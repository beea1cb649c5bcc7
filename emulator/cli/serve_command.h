// zelsim serve: runs the emulator's printers until SIGINT or SIGTERM.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "emulator/cli/command_line.h"
#include "emulator/model/model_options.h"

namespace zelsim::cli {

struct ServeOptions {
    std::filesystem::path dir;  // default: the directory the sim backend looks at
    int printers = 1;
    std::filesystem::path log;  // traffic log; empty: none
    bool echo = false;          // answer every transfer with a copy of itself
    ModelOptions model;         // the printer model behind the sockets
};

const std::vector<OptionSpec<ServeOptions>>& serveOptionSpecs();
std::string serveHelp();

// Exit status: 0 after a clean stop, 1 when the server cannot start.
// Throws UsageError.
int runServe(const std::vector<std::string>& args);

} // namespace zelsim::cli
