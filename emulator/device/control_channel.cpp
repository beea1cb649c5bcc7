/*
 * Encodes and decodes the control socket's request and answer messages, and carries one request
 * from `zelsim ctl` to the server. sendControlRequest connects, sends the encoded request as a
 * single message, waits with poll for the reply and decodes it. Every failure on the way becomes a
 * failed ControlAnswer with a reason instead of an exception.
 */
#include "emulator/device/control_channel.h"

#include <poll.h>
#include <sys/socket.h>

#include <charconv>

#include "emulator/device/seqpacket_socket.h"

namespace zelsim {

std::string encodeControlRequest(const ControlRequest& request) {
    // Printer 3 with words {"unplug"} becomes "3\0unplug".
    std::string message = std::to_string(request.printer);
    for (const std::string& word : request.words) {
        message.push_back('\0');
        message += word;
    }
    return message;
}

std::optional<ControlRequest> decodeControlRequest(const std::string& message) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t nul; (nul = message.find('\0', start)) != std::string::npos; start = nul + 1)
        parts.push_back(message.substr(start, nul - start));
    parts.push_back(message.substr(start));
    // A lone number yields one part and is refused. "3\0" yields {"3", ""} and passes with one
    // empty word.
    if (parts.size() < 2) return std::nullopt;
    ControlRequest request;
    const std::string& number = parts.front();
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), request.printer);
    // from_chars must consume the whole first part, so "3x" fails.
    if (error != std::errc() || end != number.data() + number.size() || number.empty()) return std::nullopt;
    request.words.assign(parts.begin() + 1, parts.end());
    return request;
}

std::string encodeControlAnswer(const ControlAnswer& answer) {
    return (answer.ok ? "ok\n" : "error\n") + answer.text;
}

ControlAnswer decodeControlAnswer(const std::string& message) {
    // rfind at position 0 is a prefix test. substr(3) and substr(6) drop "ok\n" and "error\n".
    if (message.rfind("ok\n", 0) == 0) return {true, message.substr(3)};
    if (message.rfind("error\n", 0) == 0) return {false, message.substr(6)};
    return {false, "malformed answer from the server"};
}

ControlAnswer sendControlRequest(const std::filesystem::path& directory, const ControlRequest& request,
                                 int timeoutMs) {
    UniqueFd fd = connectSeqpacket(directory / kControlSocketName);
    if (!fd) return {false, "no zelsim server runs in " + directory.string()};
    const std::string message = encodeControlRequest(request);
    if (send(fd.get(), message.data(), message.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(message.size()))
        return {false, "cannot send the command to the server"};
    pollfd p{fd.get(), POLLIN, 0};
    // The socket is non-blocking, so the answer is awaited here. A result of 0 means the timeout
    // ran out; a negative result is an error.
    if (poll(&p, 1, timeoutMs) <= 0) return {false, "the server did not answer"};
    bool closed = false;
    const auto answer = receiveMessage(fd.get(), closed);
    if (!answer) return {false, "the server did not answer"};
    return decodeControlAnswer(std::string(answer->begin(), answer->end()));
}

} // namespace zelsim
