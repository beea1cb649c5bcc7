#include "emulator/cli/handler_factory.h"

#include "emulator/device/echo_handler.h"
#include "emulator/device/silent_handler.h"

namespace zelsim::cli {

std::unique_ptr<TransferHandler> makeTransferHandler(const ServeOptions& options, const ServerConfig&) {
    if (options.echo) return std::make_unique<EchoHandler>();
    return std::make_unique<SilentHandler>();
}

} // namespace zelsim::cli
