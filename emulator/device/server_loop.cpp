// The server's loop thread: one poll() over every socket, with the time of
// the next due reply as its limit.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <exception>

#include "emulator/device/control_channel.h"
#include "emulator/device/seqpacket_socket.h"
#include "emulator/device/server_state.h"
#include "platform/sim_device_layout.h"

namespace zelsim {

namespace {

namespace layout = zel::platform::sim;

// Messages taken from one connection before the others get their turn.
constexpr int kMessagesPerTurn = 64;

// Tells the dispatch which handler a ready pollfd belongs to.
enum class Kind { Wake, ServerControl, Data, PrinterControl, Connection, ControlClient };

// Slots run parallel to the pollfd vector, index by index; printer and id say which listener,
// connection or client the descriptor belongs to.
struct Slot {
    Kind kind;
    int printer = -1;
    std::uint64_t id = 0;
};

// Printer 2, connection 7 gives "p2 c7".
std::string label(int printer, std::uint64_t connection) {
    return "p" + std::to_string(printer) + " c" + std::to_string(connection);
}

} // namespace

// Microseconds since start: the time base for log notes, traffic records and the reply schedule.
std::uint64_t Server::Impl::nowUs() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count());
}

// Each round checks for stop, runs posted tasks, sends due replies, flushes the log, rebuilds the
// poll set from the current state, polls, and dispatches what is ready.
void Server::Impl::loop() {
    std::vector<pollfd> fds;
    std::vector<Slot> slots;
    for (;;) {
        {
            // Clearing accepting under the same lock that guards the check means no runOnLoop can
            // post after the final runTasks.
            std::lock_guard<std::mutex> hold(tasksMutex);
            if (stopping) {
                accepting = false;
                break;
            }
        }
        runTasks();
        sendDueReplies();
        log.flush();

        // The set is rebuilt every round because the previous round's handlers may have opened or
        // closed connections or unplugged printers.
        fds.clear();
        slots.clear();
        auto add = [&](int fd, short events, Slot slot) {
            fds.push_back(pollfd{fd, events, 0});
            slots.push_back(slot);
        };
        add(wake.get(), POLLIN, {Kind::Wake});
        add(controlListener.get(), POLLIN, {Kind::ServerControl});
        for (int p = 0; p < static_cast<int>(entries.size()); ++p) {
            if (!entries[p]) continue;
            add(entries[p]->dataListener(), POLLIN, {Kind::Data, p});
            add(entries[p]->controlListener(), POLLIN, {Kind::PrinterControl, p});
        }
        // POLLOUT is asked for only while replies wait in outgoing; otherwise a writable socket
        // would wake poll at once, every time.
        for (const auto& [id, connection] : connections)
            add(connection.fd.get(), static_cast<short>(POLLIN | (connection.outgoing.empty() ? 0 : POLLOUT)),
                {Kind::Connection, connection.printer, id});
        for (const auto& [id, client] : controlClients) add(client.fd.get(), POLLIN, {Kind::ControlClient, -1, id});

        int timeoutMs = -1;
        // The wait rounds up to whole milliseconds so the loop never wakes early: a reply due 2500
        // µs ahead gives 3 ms, and one already due gives 0.
        if (const auto due = schedule.nextDueUs()) {
            const std::uint64_t now = nowUs();
            timeoutMs = *due <= now ? 0 : static_cast<int>((*due - now + 999) / 1000);
        }
        // On failure revents are not meaningful, so the round is abandoned and the set is rebuilt.
        if (poll(fds.data(), fds.size(), timeoutMs) < 0) continue;  // EINTR

        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            const Slot& slot = slots[i];
            switch (slot.kind) {
            case Kind::Wake: {
                // Reading resets the eventfd counter, so the next poll blocks again.
                std::uint64_t count;
                (void)!::read(wake.get(), &count, sizeof count);
                break;
            }
            case Kind::ServerControl:
                acceptControl(-1, controlListener.get());
                break;
            case Kind::Data:
                // Skip a listener that an earlier slot of this round withdrew.
                if (entries[slot.printer] && entries[slot.printer]->dataListener() == fds[i].fd)
                    acceptConnections(slot.printer, fds[i].fd);
                break;
            case Kind::PrinterControl:
                if (entries[slot.printer] && entries[slot.printer]->controlListener() == fds[i].fd)
                    acceptControl(slot.printer, fds[i].fd);
                break;
            case Kind::Connection:
                // Pending replies are flushed before reading. Hang-up and error conditions also go
                // to readConnection, whose receive reports them through closed.
                if (fds[i].revents & POLLOUT) flushConnection(slot.id);
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) readConnection(slot.id);
                break;
            case Kind::ControlClient:
                // A client erased earlier in this round, by an unplug, is found missing by the
                // lookup inside and ignored.
                serveControlClient(slot.id);
                break;
            }
        }
    }
    runTasks();  // whoever waits for a task posted before the stop is answered
}

void Server::Impl::runTasks() {
    // The queue is swapped out under the lock and run outside it, so threads posting tasks are
    // never blocked while the tasks run.
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> hold(tasksMutex);
        ready.swap(tasks);
    }
    for (auto& task : ready) task();
}

void Server::Impl::acceptConnections(int printer, int listener) {
    for (;;) {
        // Accepts until the backlog is drained; on a non-blocking listener, EAGAIN or any other
        // failure yields an invalid fd and ends the loop.
        UniqueFd fd(accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd) return;
        // Ids only increase and are never reused, so a reply scheduled for a closed connection
        // cannot reach a newer one.
        const std::uint64_t id = nextConnection++;
        log.note(nowUs(), label(printer, id) + " connect");
        connections.emplace(id, Connection{printer, std::move(fd), {}, 0});
    }
}

void Server::Impl::acceptControl(int printer, int listener) {
    for (;;) {
        UniqueFd fd(accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd) return;
        // The client keeps the listener's printer, or -1 for the server's own socket, to choose
        // the request format later.
        controlClients.emplace(nextControlClient++, ControlClient{std::move(fd), printer});
    }
}

void Server::Impl::record(std::uint64_t timeUs, int printer, std::uint64_t connection, Direction direction,
                          Bytes bytes) {
    TrafficRecord entry{timeUs, printer, connection, direction, std::move(bytes)};
    // The log receives every record; the in-memory copy is kept only when recordTraffic is set.
    log.write(entry);
    if (config.recordTraffic) recorder.add(std::move(entry));
}

void Server::Impl::readConnection(std::uint64_t id) {
    // At most kMessagesPerTurn messages per call, so one busy sender cannot starve the others; the
    // rest wait for the next poll round.
    for (int turn = 0; turn < kMessagesPerTurn; ++turn) {
        // The connection is looked up again each turn because an earlier turn may have closed it.
        const auto found = connections.find(id);
        if (found == connections.end()) return;
        const int printer = found->second.printer;
        bool closed = false;
        std::size_t cutFrom = 0;
        const auto message = receiver.receive(found->second.fd.get(), closed, cutFrom);
        if (closed) {
            closeConnection(id);
            return;
        }
        if (!message) return;
        // The time of receipt is the base from which the transfer's reply delays count.
        const std::uint64_t received = nowUs();
        if (cutFrom)
            log.note(received, label(printer, id) + " transfer of " + std::to_string(cutFrom) +
                                   " bytes is longer than the receive buffer, cut to " +
                                   std::to_string(message->size()));
        // Copied only when recording, since the span points into the receiver's buffer, which the
        // next receive overwrites.
        if (recording()) record(received, printer, id, Direction::Out, Bytes(message->begin(), message->end()));
        std::vector<Reply> replies;
        try {
            // A handler exception is logged and leaves replies empty, so that transfer gets no
            // answer.
            replies = handler.onTransfer(printer, id, message->data(), message->size());
        } catch (const std::exception& e) {
            log.note(received, label(printer, id) + " handler error: " + e.what());
        }
        // Delays count from the previous reply of the batch, the first one's
        // from the transfer.
        std::uint64_t due = received;
        // The epoch is stored with each reply; a device reset raises the connection's epoch and so
        // voids replies scheduled before it.
        const std::uint64_t epoch = found->second.epoch;
        for (Reply& reply : replies) {
            // Delays of 10, 0 and 5 ms on a transfer received at T fall due at T+10000, T+10000
            // and T+15000 µs.
            due += std::uint64_t{reply.delayMs} * 1000;
            schedule.add(due, id, epoch, std::move(reply.bytes), reply.unplug);
        }
    }
}

void Server::Impl::flushConnection(std::uint64_t id) {
    const auto found = connections.find(id);
    if (found == connections.end()) return;
    Connection& connection = found->second;
    while (!connection.outgoing.empty()) {
        Bytes& bytes = connection.outgoing.front();
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE; the failure comes back as an
        // error and closes the connection.
        const ssize_t n = send(connection.fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // POLLOUT brings us back
        // A reply too large for one datagram is logged and dropped, and the next queued reply is
        // tried.
        if (n < 0 && errno == EMSGSIZE) {
            log.note(nowUs(), label(connection.printer, id) + " reply of " + std::to_string(bytes.size()) +
                                  " bytes is too long for one message, dropped");
        } else if (n < 0) {
            closeConnection(id);
            return;
        } else {
            // Replies are recorded only once sent, so the record holds what reached the socket.
            if (recording()) record(nowUs(), connection.printer, id, Direction::In, std::move(bytes));
        }
        connection.outgoing.pop_front();
    }
}

void Server::Impl::closeConnection(std::uint64_t id) {
    const auto found = connections.find(id);
    if (found == connections.end()) return;
    const int printer = found->second.printer;
    // The connection is removed before the handler is told, so the handler never sees it in the
    // map.
    connections.erase(found);
    log.note(nowUs(), label(printer, id) + " disconnect");
    try {
        // Handler errors are logged so they cannot escape the loop thread.
        handler.onDisconnect(printer, id);
    } catch (const std::exception& e) {
        log.note(nowUs(), label(printer, id) + " handler error: " + e.what());
    }
}

void Server::Impl::sendDueReplies() {
    for (ScheduledReply& reply : schedule.takeDue(nowUs())) {
        const auto found = connections.find(reply.connection);
        // A reply is skipped when its connection has closed or the printer was reset after the
        // reply was scheduled.
        if (found == connections.end() || found->second.epoch != reply.epoch) continue;
        if (reply.unplug) {
            // An unplug reply removes the whole printer, closing this connection and every other
            // connection to it.
            unplugPrinter(found->second.printer);
            continue;
        }
        // Queued behind any earlier reply still waiting, so each connection's replies keep their
        // order.
        found->second.outgoing.push_back(std::move(reply.bytes));
        flushConnection(reply.connection);
    }
}

void Server::Impl::serveControlClient(std::uint64_t id) {
    const auto found = controlClients.find(id);
    if (found == controlClients.end()) return;
    bool closed = false;
    const auto message = receiveMessage(found->second.fd.get(), closed);
    // Readiness without a complete message keeps the client for a later round.
    if (!message && !closed) return;  // not there yet
    if (message) {
        const std::string request(message->begin(), message->end());
        std::string answer;
        // Printer control sockets use the layout's plain requests; the server's own socket carries
        // encoded requests naming a printer and words.
        if (found->second.printer >= 0) {
            answer = printerRequest(found->second.printer, request);
        } else if (const auto decoded = decodeControlRequest(request)) {
            try {
                answer = encodeControlAnswer({true, controlCommand(decoded->printer, decoded->words)});
            } catch (const std::exception& e) {
                answer = encodeControlAnswer({false, e.what()});
            }
        } else {
            answer = encodeControlAnswer({false, "malformed request"});
        }
        // The command may have closed this client (unplug of its printer).
        const auto still = controlClients.find(id);
        if (still != controlClients.end())
            (void)send(still->second.fd.get(), answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // Each client gets a single answer and is then dropped, also when it closed without sending;
    // erasing an id that is already gone does nothing.
    controlClients.erase(id);
}

std::string Server::Impl::printerRequest(int printer, const std::string& request) {
    // Answers are the OK word alone, OK plus a line with the device ID, or the error word plus a
    // line with the reason.
    const std::string ok(layout::kAnswerOk);
    if (request == layout::kRequestPresent) return ok;
    if (request == layout::kRequestDeviceId) return ok + "\n" + config.printers[printer].deviceId;
    if (request == layout::kRequestReset) {
        // A reset voids the pending replies of every connection to this printer.
        resetPrinter(printer);
        return ok;
    }
    return std::string(layout::kAnswerError) + "\nunknown request";
}

} // namespace zelsim
