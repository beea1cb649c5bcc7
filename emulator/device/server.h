// The emulator's device side: N simulated printers in a directory, as the
// sim backend of libusbport.so finds them (platform/sim_device_layout.h).
//
// Each plugged printer has an entry with a data socket (any number of
// connections, one per opening process) and a control socket (presence,
// device ID, device reset). One message on a data connection is one USB
// transfer. Every transfer the host writes goes to the TransferHandler; the
// replies it returns are sent on the connection that sent the transfer, each
// at its due time, without holding up other connections or printers. A
// printer can be unplugged (its entry disappears, its connections are closed
// at once) and plugged again.
//
// All sockets are served by one thread of the server. The handler is called
// on that thread only, so it needs no locking against itself; it must
// outlive the server. The server's own control socket in the directory
// (control_channel.h) lets `zelsim ctl` reach a running server.
//
// Starting takes the directory's lock (a second server on the same directory
// fails) and removes what a killed server left there.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "emulator/device/server_config.h"
#include "emulator/device/traffic_record.h"
#include "emulator/model/transfer_handler.h"

namespace zelsim {

class Server {
public:
    Server(ServerConfig config, TransferHandler& handler);
    ~Server();  // stops
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Publishes every printer and starts serving. When it returns, every
    // printer can be opened. Throws std::runtime_error (nothing is left
    // behind then).
    void start();
    // Closes every connection, removes the entries and the control socket.
    // Safe to call more than once.
    void stop();
    bool running() const;

    const ServerConfig& config() const;
    int printerCount() const;
    // Where printer i's entry is while it is plugged.
    std::filesystem::path entryPath(int printer) const;

    // The following act on a running server, from any thread. They return
    // false (or throw std::runtime_error for control) when it is not running.
    bool unplug(int printer);  // false: no such printer, or not plugged
    bool plug(int printer);    // false: no such printer, or already plugged
    bool plugged(int printer) const;
    std::size_t connectionCount(int printer) const;
    // A control command as `zelsim ctl` gives it: "unplug" and "plug" are
    // handled here, other words go to TransferHandler::onControl. Returns
    // the text for the user; throws std::invalid_argument for a bad command
    // or printer number.
    std::string control(int printer, const std::vector<std::string>& words);

    // The in-memory traffic record (when config.recordTraffic), readable from
    // any thread at any time.
    std::vector<TrafficRecord> traffic(int printer) const;
    std::vector<Bytes> received(int printer) const;  // host-to-printer transfers
    bool waitForReceived(int printer, std::size_t count, int timeoutMs) const;
    void clearTraffic();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zelsim
