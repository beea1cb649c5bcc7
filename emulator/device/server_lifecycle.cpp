// Starting and stopping the server.
#include <sys/eventfd.h>

#include <stdexcept>
#include <system_error>

#include "emulator/device/control_channel.h"
#include "emulator/device/seqpacket_socket.h"
#include "emulator/device/server_state.h"
#include "platform/sim_device_layout.h"

namespace zelsim {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxPrinters = 1000;  // entry names have three digits

// Removes what a killed server left: its entries, staged entries and control
// socket. Anything else in the directory is left alone.
void removeLeftovers(const fs::path& directory) {
    // With the error_code overload, a missing or unreadable directory gives an empty iteration
    // instead of an exception.
    std::error_code ec;
    for (const auto& child : fs::directory_iterator(directory, ec)) {
        const std::string name = child.path().filename().string();
        if (PrinterEntry::isOwnName(name)) PrinterEntry::removeStale(child.path());
    }
    fs::remove(directory / kControlSocketName, ec);
}

} // namespace

void Server::Impl::start() {
    // A second start on a running server does nothing.
    if (thread.joinable()) return;
    const int count = static_cast<int>(config.printers.size());
    if (count < 1 || count > kMaxPrinters)
        throw std::runtime_error("the number of printers must be 1 to " + std::to_string(kMaxPrinters));
    // Entry 0's control socket is the deepest socket the server creates, and every entry name has
    // three digits, so checking it covers all printers. The reported limit is the maximum minus
    // the part after the directory: with a maximum of 107 and a 20-character tail, at most 87.
    const fs::path longest = config.directory / PrinterEntry::entryName(0) / zel::platform::sim::kControlSocket;
    if (longest.string().size() > maxSocketPathLength())
        throw std::runtime_error("the directory path is too long for sockets (at most " +
                                 std::to_string(maxSocketPathLength() - (longest.string().size() -
                                                                         config.directory.string().size())) +
                                 " characters): " + config.directory.string());
    try {
        // The lock comes first, so a second server fails before it can remove sockets that belong
        // to the live one.
        lock.emplace(config.directory);
        removeLeftovers(config.directory);
        if (!config.logFile.empty()) log.open(config.logFile);
        // This is the zero point of nowUs, so it is set before the first log note.
        started = std::chrono::steady_clock::now();
        controlListener = listenSeqpacket(config.directory / kControlSocketName, 16);
        wake = UniqueFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
        if (!wake) throw std::runtime_error("cannot create an eventfd");
        entries.resize(config.printers.size());
        for (int p = 0; p < count; ++p) entries[p] = std::make_unique<PrinterEntry>(config.directory, p, config.printers[p]);
        log.note(nowUs(), "server started with " + std::to_string(count) + " printers in " + config.directory.string());
        {
            // Tasks can be posted only from here on; runOnLoop refuses earlier. Anything posted
            // before the thread starts waits in the queue, and the eventfd counter wakes the first
            // poll.
            std::lock_guard<std::mutex> hold(tasksMutex);
            accepting = true;
            stopping = false;
        }
        thread = std::thread(&Impl::loop, this);
    } catch (...) {
        {
            // On any failure tasks are refused again, and teardown undoes whatever was set up
            // before the throw.
            std::lock_guard<std::mutex> hold(tasksMutex);
            accepting = false;
        }
        teardown();
        throw;
    }
}

void Server::Impl::stop() {
    if (!thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(tasksMutex);
        // The loop checks stopping at the top of each round; the eventfd write wakes a poll that
        // may otherwise have no timeout.
        stopping = true;
    }
    const std::uint64_t one = 1;
    (void)!::write(wake.get(), &one, sizeof one);
    // Joining before teardown ensures the loop-owned state is destroyed only after the thread has
    // stopped using it.
    thread.join();
    teardown();
}

void Server::Impl::teardown() {
    while (!connections.empty()) closeConnection(connections.begin()->first);
    controlClients.clear();
    entries.clear();  // each entry withdraws itself
    // The control socket file is removed only when this server created it: after a failed lock the
    // file may belong to the server that holds the lock.
    if (controlListener) {
        std::error_code ec;
        fs::remove(config.directory / kControlSocketName, ec);
    }
    controlListener.reset();
    wake.reset();
    schedule = ReplySchedule();
    if (log.isOpen()) log.note(nowUs(), "server stopped");
    log.close();
    // The lock is released last, so another server cannot take the directory while files remain.
    lock.reset();
}

bool Server::Impl::runOnLoop(const std::function<void()>& fn) {
    // When called on the loop thread itself (from the handler, say), fn runs directly; posting it
    // and then waiting would deadlock, because the loop could not run the task while it waits.
    if (thread.joinable() && std::this_thread::get_id() == thread.get_id()) {
        fn();
        return true;
    }
    // These locals live on the caller's stack and the task refers to them; that is valid only
    // because the caller waits until done.
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    {
        std::lock_guard<std::mutex> holdTasks(tasksMutex);
        // Once the loop has cleared accepting on its way out, nothing more is queued; tasks posted
        // before that are run by the loop's final runTasks, so no caller is left waiting.
        if (!accepting) return false;
        tasks.push_back([&] {
            fn();
            std::lock_guard<std::mutex> holdDone(doneMutex);
            done = true;
            doneSignal.notify_all();
        });
    }
    const std::uint64_t one = 1;
    (void)!::write(wake.get(), &one, sizeof one);
    std::unique_lock<std::mutex> hold(doneMutex);
    doneSignal.wait(hold, [&] { return done; });
    return true;
}

} // namespace zelsim
