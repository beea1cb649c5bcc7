/*
 * Sends one request on an emulator entry's control socket and waits up to timeoutMs for one
 * answer. A bare OK answer gives an empty string, OK followed by a newline gives the text after
 * it, and every other outcome gives nothing.
 */
#include "usbport/backends/sim/control_request.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/sim_device_layout.h"
#include "platform/unique_fd.h"

namespace zel::usbport::sim {

namespace {

namespace layout = zel::platform::sim;

// On a seqpacket socket the part of a message beyond this size is dropped by recv.
constexpr std::size_t kMaxAnswer = 64 * 1024;

} // namespace

std::optional<std::string> controlRequest(const std::string& entry, std::string_view request, int timeoutMs) {
    const std::string path = entry + "/" + layout::kControlSocket;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path plus its terminating NUL, so longer paths are refused.
    if (path.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    // SOCK_SEQPACKET keeps message boundaries, so a single recv receives one whole answer.
    const platform::UniqueFd socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket || connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        send(socket.get(), request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return std::nullopt;
    pollfd p{socket.get(), POLLIN, 0};
    // A result of 0 is a timeout and a negative one an error; both give nothing.
    if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    std::vector<char> answer(kMaxAnswer);
    const ssize_t n = recv(socket.get(), answer.data(), answer.size(), 0);
    if (n <= 0) return std::nullopt;
    const std::string_view text(answer.data(), static_cast<std::size_t>(n));
    if (text == layout::kAnswerOk) return std::string();
    if (text.substr(0, layout::kAnswerOk.size() + 1) == std::string(layout::kAnswerOk) + "\n")
        return std::string(text.substr(layout::kAnswerOk.size() + 1));
    return std::nullopt;
}

} // namespace zel::usbport::sim
