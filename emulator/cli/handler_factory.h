// The printer behind the emulator's sockets, chosen from the serve options.
#pragma once

#include <memory>

#include "emulator/cli/serve_command.h"
#include "emulator/device/server_config.h"
#include "emulator/model/transfer_handler.h"

namespace zelsim::cli {

std::unique_ptr<TransferHandler> makeTransferHandler(const ServeOptions& options, const ServerConfig& config);

} // namespace zelsim::cli
