// How a server is set up.
#pragma once

#include <filesystem>
#include <vector>

#include "emulator/device/printer_config.h"

namespace zelsim {

struct ServerConfig {
    std::filesystem::path directory;     // created when missing (mode 0700)
    std::vector<PrinterConfig> printers;  // 1 to 1000 printers, numbered from 0
    std::filesystem::path logFile;        // the traffic log; empty: none
    bool recordTraffic = true;            // keep every transfer in memory (Server::traffic)
};

} // namespace zelsim
