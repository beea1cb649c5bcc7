// What the server's loop thread owns: the published entries, the open
// connections, the replies waiting for their time. Only that thread touches
// it while the server runs (server_loop.cpp).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "emulator/device/directory_lock.h"
#include "emulator/device/printer_entry.h"
#include "emulator/device/reply_schedule.h"
#include "emulator/device/seqpacket_socket.h"
#include "emulator/device/server.h"
#include "emulator/device/traffic_log.h"
#include "emulator/device/traffic_recorder.h"
#include "platform/unique_fd.h"

namespace zelsim {

using zel::platform::UniqueFd;

struct Server::Impl {
    Impl(ServerConfig configIn, TransferHandler& handlerIn) : config(std::move(configIn)), handler(handlerIn) {}

    // A data connection of one printer.
    struct Connection {
        int printer = 0;
        UniqueFd fd;
        std::deque<Bytes> outgoing;  // due, waiting for room in the socket
        std::uint64_t epoch = 0;
    };
    // A connection to a control socket: one request, one answer.
    struct ControlClient {
        UniqueFd fd;
        int printer = -1;  // -1: the server's own control socket
    };

    ServerConfig config;
    TransferHandler& handler;

    std::optional<DirectoryLock> lock;
    TrafficLog log;
    TrafficRecorder recorder;
    UniqueFd controlListener;
    UniqueFd wake;  // eventfd: tasks are waiting, or stop
    std::vector<std::unique_ptr<PrinterEntry>> entries;  // null while unplugged
    std::map<std::uint64_t, Connection> connections;
    std::map<std::uint64_t, ControlClient> controlClients;
    ReplySchedule schedule;
    MessageReceiver receiver;  // every data connection's messages land here, one at a time
    std::uint64_t nextConnection = 1;  // connection numbers of the log: 1, 2, ...
    std::uint64_t nextControlClient = 1;
    std::chrono::steady_clock::time_point started;

    std::thread thread;
    std::mutex tasksMutex;
    std::deque<std::function<void()>> tasks;
    bool accepting = false;  // under tasksMutex: tasks may be posted
    bool stopping = false;   // under tasksMutex

    // Lifecycle (server_lifecycle.cpp).
    void start();
    void stop();
    void teardown();

    // The loop and what it does (server_loop.cpp).
    void loop();
    std::uint64_t nowUs() const;
    void runTasks();
    void acceptConnections(int printer, int listener);
    void acceptControl(int printer, int listener);
    void readConnection(std::uint64_t id);
    void flushConnection(std::uint64_t id);
    void closeConnection(std::uint64_t id);
    void sendDueReplies();
    // Whether transfers are recorded at all: the log is open or the in-memory
    // record is kept. Nothing of a transfer is copied otherwise.
    bool recording() const { return log.isOpen() || config.recordTraffic; }
    void record(std::uint64_t timeUs, int printer, std::uint64_t connection, Direction direction, Bytes bytes);
    void serveControlClient(std::uint64_t id);
    std::string printerRequest(int printer, const std::string& request);

    // Operations (server_operations.cpp).
    bool unplugPrinter(int printer);
    bool plugPrinter(int printer);
    void resetPrinter(int printer);
    std::string controlCommand(int printer, const std::vector<std::string>& words);

    // Runs fn on the loop thread and waits for it; false when the server
    // does not run.
    bool runOnLoop(const std::function<void()>& fn);
};

} // namespace zelsim
