// Unix-domain SOCK_SEQPACKET sockets: one message is one USB transfer or one
// control request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/unique_fd.h"
#include "emulator/model/transfer_handler.h"

namespace zelsim {

using zel::platform::UniqueFd;

// Longest socket path the platform accepts (sockaddr_un), without its NUL.
std::size_t maxSocketPathLength();

// A non-blocking listening socket bound at `path` (a stale file there is
// replaced). Throws std::runtime_error.
UniqueFd listenSeqpacket(const std::filesystem::path& path, int backlog);

// Connects to `path` (non-blocking socket); an invalid fd on failure.
UniqueFd connectSeqpacket(const std::filesystem::path& path);

// The next message of a non-blocking socket: nullopt when none is queued
// (EAGAIN), `closed` set when the peer has gone (end of stream or an error).
std::optional<Bytes> receiveMessage(int fd, bool& closed);

// Takes messages off non-blocking sockets into one buffer kept across
// messages: one system call and no allocation per message. The buffer holds
// the longest message a sender without privileges can send (twice the
// system's largest send buffer); its pages are touched only as far as
// messages reach.
class MessageReceiver {
public:
    MessageReceiver();
    // A buffer of `capacity` bytes to start with.
    explicit MessageReceiver(std::size_t capacity);

    // As receiveMessage; the bytes stay valid until the next call. A longer
    // message (a sender past the send-buffer limit by privilege) is cut to the
    // buffer and `cutFrom` set to its length; the buffer then grows to fit
    // such messages from the next one on.
    std::optional<std::span<const std::uint8_t>> receive(int fd, bool& closed, std::size_t& cutFrom);

    std::size_t capacity() const { return capacity_; }

private:
    std::size_t capacity_;
    std::unique_ptr<std::uint8_t[]> buffer_;
};

} // namespace zelsim
