#include "emulator/cli/handler_factory.h"

#include "emulator/device/echo_handler.h"
#include "emulator/model/printer_model.h"

namespace zelsim::cli {

std::unique_ptr<TransferHandler> makeTransferHandler(const ServeOptions& options, const ServerConfig& config) {
    if (options.echo) return std::make_unique<EchoHandler>();
    // The printers answer with the serial numbers their device paths carry.
    ModelOptions model = options.model;
    model.printers = static_cast<int>(config.printers.size());
    model.serials.clear();
    for (const auto& printer : config.printers) model.serials.push_back(printer.serial);
    return std::make_unique<PrinterModel>(std::move(model));
}

} // namespace zelsim::cli
