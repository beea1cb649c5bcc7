/*
 * The public Server is a thin front over Impl. Start and stop go straight to it, while every query
 * or change of printer state is wrapped in runOnLoop so it runs on the loop thread that owns
 * entries and connections, with the caller blocked until it has finished. Results come back
 * through locals captured by reference, which stay valid because runOnLoop waits. The traffic
 * accessors skip the loop and read the recorder directly.
 */
#include "emulator/device/server.h"

#include <stdexcept>

#include "emulator/device/server_state.h"

namespace zelsim {

Server::Server(ServerConfig config, TransferHandler& handler)
    : impl_(std::make_unique<Impl>(std::move(config), handler)) {}

Server::~Server() { stop(); }

void Server::start() { impl_->start(); }
void Server::stop() { impl_->stop(); }
// The thread becomes joinable in start and stops being so once stop has joined it.
bool Server::running() const { return impl_->thread.joinable(); }

const ServerConfig& Server::config() const { return impl_->config; }
int Server::printerCount() const { return static_cast<int>(impl_->config.printers.size()); }

std::filesystem::path Server::entryPath(int printer) const {
    return impl_->config.directory / PrinterEntry::entryName(printer);
}

bool Server::unplug(int printer) {
    bool done = false;
    // True only when the task ran and unplugPrinter reported a change; on a stopped server
    // runOnLoop returns false and done stays false.
    return impl_->runOnLoop([&] { done = impl_->unplugPrinter(printer); }) && done;
}

bool Server::plug(int printer) {
    bool done = false;
    return impl_->runOnLoop([&] { done = impl_->plugPrinter(printer); }) && done;
}

bool Server::plugged(int printer) const {
    bool result = false;
    // The bounds check and the read of entries happen on the loop thread, so no lock is taken; on
    // a stopped server the lambda never runs and false is returned.
    impl_->runOnLoop([&] {
        result = printer >= 0 && printer < static_cast<int>(impl_->entries.size()) && impl_->entries[printer];
    });
    return result;
}

std::size_t Server::connectionCount(int printer) const {
    std::size_t count = 0;
    impl_->runOnLoop([&] {
        for (const auto& [id, connection] : impl_->connections)
            if (connection.printer == printer) ++count;
    });
    return count;
}

std::string Server::control(int printer, const std::vector<std::string>& words) {
    std::string text;
    std::exception_ptr failure;
    // Exceptions are caught inside the task so that none escapes on the loop thread; the caller
    // rethrows them on its own thread after runOnLoop returns.
    const bool ran = impl_->runOnLoop([&] {
        try {
            text = impl_->controlCommand(printer, words);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (!ran) throw std::runtime_error("the server does not run");
    if (failure) std::rethrow_exception(failure);
    return text;
}

std::vector<TrafficRecord> Server::traffic(int printer) const { return impl_->recorder.records(printer); }
std::vector<Bytes> Server::received(int printer) const { return impl_->recorder.received(printer); }
bool Server::waitForReceived(int printer, std::size_t count, int timeoutMs) const {
    return impl_->recorder.waitForReceived(printer, count, timeoutMs);
}
void Server::clearTraffic() { impl_->recorder.clear(); }

} // namespace zelsim
