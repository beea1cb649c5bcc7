// The host's side of an emulated printer for tests: a connection to an
// entry's data or control socket, with timed message reads.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <filesystem>
#include <optional>
#include <string>

#include "emulator/device/seqpacket_socket.h"
#include "platform/sim_device_layout.h"

namespace zelsim::test {

class HostConnection {
public:
    explicit HostConnection(const std::filesystem::path& socket) : fd_(connectSeqpacket(socket)) {}
    static HostConnection data(const std::filesystem::path& entry) {
        return HostConnection(entry / zel::platform::sim::kDataSocket);
    }
    static HostConnection control(const std::filesystem::path& entry) {
        return HostConnection(entry / zel::platform::sim::kControlSocket);
    }

    bool connected() const { return static_cast<bool>(fd_); }
    int fd() const { return fd_.get(); }

    bool send(const std::string& message) const {
        return ::send(fd_.get(), message.data(), message.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(message.size());
    }
    // The next message within timeoutMs, or nullopt (none, or hung up).
    std::optional<std::string> receive(int timeoutMs) const {
        pollfd p{fd_.get(), POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
        bool closed = false;
        const auto message = receiveMessage(fd_.get(), closed);
        if (!message) return std::nullopt;
        return std::string(message->begin(), message->end());
    }
    // True when the emulator has hung up, seen within timeoutMs.
    bool hungUp(int timeoutMs) const {
        pollfd p{fd_.get(), POLLRDHUP, 0};
        return poll(&p, 1, timeoutMs) == 1 && (p.revents & (POLLHUP | POLLRDHUP));
    }
    std::optional<std::string> request(const std::string& message, int timeoutMs = 5000) const {
        if (!send(message)) return std::nullopt;
        return receive(timeoutMs);
    }

private:
    UniqueFd fd_;
};

} // namespace zelsim::test
