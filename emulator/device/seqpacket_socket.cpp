#include "emulator/device/seqpacket_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zelsim {

namespace {

bool fillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    const std::string text = path.string();
    if (text.size() > maxSocketPathLength()) return false;
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

std::size_t maxSocketPathLength() { return sizeof(sockaddr_un::sun_path) - 1; }

UniqueFd listenSeqpacket(const std::filesystem::path& path, int backlog) {
    sockaddr_un address;
    if (!fillAddress(path, address)) throw std::runtime_error("socket path too long: " + path.string());
    UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) throw std::runtime_error(std::string("cannot create a socket: ") + std::strerror(errno));
    ::unlink(address.sun_path);
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd.get(), backlog) != 0)
        throw std::runtime_error("cannot listen on " + path.string() + ": " + std::strerror(errno));
    return fd;
}

UniqueFd connectSeqpacket(const std::filesystem::path& path) {
    sockaddr_un address;
    if (!fillAddress(path, address)) return UniqueFd();
    UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd || connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return UniqueFd();
    return fd;
}

std::optional<Bytes> receiveMessage(int fd, bool& closed) {
    closed = false;
    // The length of the next message, without taking it.
    char probe;
    const ssize_t length = recv(fd, &probe, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    if (length < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return std::nullopt;
        closed = true;
        return std::nullopt;
    }
    Bytes message(static_cast<std::size_t>(length));
    const ssize_t n = recv(fd, message.data(), message.size(), MSG_DONTWAIT);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return std::nullopt;
        closed = true;
        return std::nullopt;
    }
    if (n == 0 && length == 0) {
        // An empty message and the end of the stream look alike; the peer's
        // hang-up tells them apart.
        pollfd p{fd, POLLRDHUP, 0};
        if (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP))) {
            closed = true;
            return std::nullopt;
        }
    }
    message.resize(static_cast<std::size_t>(n));
    return message;
}

} // namespace zelsim
