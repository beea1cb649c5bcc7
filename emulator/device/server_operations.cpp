// Unplug, plug, device reset and control commands: run on the loop thread.
#include <stdexcept>

#include "emulator/device/server_state.h"

namespace zelsim {

bool Server::Impl::unplugPrinter(int printer) {
    if (printer < 0 || printer >= static_cast<int>(entries.size()) || !entries[printer]) return false;
    // The entry goes first (nobody finds or opens it any more), then every
    // connection to it: the host sees its pipes hang up at once.
    entries[printer].reset();
    for (auto it = connections.begin(); it != connections.end();) {
        const auto next = std::next(it);
        if (it->second.printer == printer) closeConnection(it->first);
        it = next;
    }
    for (auto it = controlClients.begin(); it != controlClients.end();)
        it = it->second.printer == printer ? controlClients.erase(it) : std::next(it);
    log.note(nowUs(), "p" + std::to_string(printer) + " unplug");
    return true;
}

bool Server::Impl::plugPrinter(int printer) {
    if (printer < 0 || printer >= static_cast<int>(entries.size()) || entries[printer]) return false;
    entries[printer] = std::make_unique<PrinterEntry>(config.directory, printer, config.printers[printer]);
    log.note(nowUs(), "p" + std::to_string(printer) + " plug");
    return true;
}

void Server::Impl::resetPrinter(int printer) {
    // Answers not sent yet are dropped, as a printer forgets its pending
    // answers when it is reset.
    for (auto& [id, connection] : connections) {
        if (connection.printer != printer) continue;
        ++connection.epoch;
        connection.outgoing.clear();
    }
    log.note(nowUs(), "p" + std::to_string(printer) + " device reset");
}

std::string Server::Impl::controlCommand(int printer, const std::vector<std::string>& words) {
    const int count = static_cast<int>(config.printers.size());
    if (printer < 0 || printer >= count)
        throw std::invalid_argument("no printer " + std::to_string(printer) + " (printers are 0 to " +
                                    std::to_string(count - 1) + ")");
    if (words.empty()) throw std::invalid_argument("no command");
    const std::string name = "printer " + std::to_string(printer);
    if (words[0] == "unplug" || words[0] == "plug") {
        if (words.size() != 1) throw std::invalid_argument(words[0] + " takes no arguments");
        if (words[0] == "unplug") return unplugPrinter(printer) ? name + " unplugged" : name + " was not plugged";
        return plugPrinter(printer) ? name + " plugged" : name + " was already plugged";
    }
    try {
        return handler.onControl(printer, words);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(words[0] + ": " + e.what());
    }
}

} // namespace zelsim
