#include "emulator/device/seqpacket_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// After a recv() that found no message (errno set) or an empty one: whether
// the peer has gone. An empty message and the end of the stream look alike;
// the peer's hang-up tells them apart.
bool peerGone(int fd, ssize_t received) {
    if (received < 0) return !(errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    pollfd p{fd, POLLRDHUP, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP));
}

// The longest message a sender can send without privileges: a datagram must
// fit its send buffer, which SO_SNDBUF sets to at most twice wmem_max.
std::size_t longestMessage() {
    constexpr std::size_t kFallback = std::size_t{8} << 20;
    unsigned long wmemMax = 0;
    std::FILE* file = std::fopen("/proc/sys/net/core/wmem_max", "re");
    if (!file) return kFallback;
    const bool read = std::fscanf(file, "%lu", &wmemMax) == 1 && wmemMax > 0;
    std::fclose(file);
    return read ? std::max<std::size_t>(2 * wmemMax, 64 * 1024) : kFallback;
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
        closed = peerGone(fd, length);
        return std::nullopt;
    }
    Bytes message(static_cast<std::size_t>(length));
    const ssize_t n = recv(fd, message.data(), message.size(), MSG_DONTWAIT);
    if (n <= 0 && (closed = peerGone(fd, n))) return std::nullopt;
    if (n < 0) return std::nullopt;
    message.resize(static_cast<std::size_t>(n));
    return message;
}

MessageReceiver::MessageReceiver() : MessageReceiver(longestMessage()) {}

MessageReceiver::MessageReceiver(std::size_t capacity)
    : capacity_(capacity), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity_)) {}

std::optional<std::span<const std::uint8_t>> MessageReceiver::receive(int fd, bool& closed, std::size_t& cutFrom) {
    closed = false;
    cutFrom = 0;
    // MSG_TRUNC: the message's whole length even when it is longer than the buffer.
    const ssize_t n = recv(fd, buffer_.get(), capacity_, MSG_TRUNC | MSG_DONTWAIT);
    if (n <= 0 && (closed = peerGone(fd, n))) return std::nullopt;
    if (n < 0) return std::nullopt;
    std::size_t size = static_cast<std::size_t>(n);
    if (size > capacity_) {
        cutFrom = size;
        size = capacity_;
        // Bytes the next message brings are read into the larger buffer.
        auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(cutFrom);
        std::memcpy(larger.get(), buffer_.get(), size);
        buffer_ = std::move(larger);
        capacity_ = cutFrom;
    }
    return std::span<const std::uint8_t>(buffer_.get(), size);
}

} // namespace zelsim
