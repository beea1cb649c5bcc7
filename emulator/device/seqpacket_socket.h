// Unix-domain SOCK_SEQPACKET sockets: one message is one USB transfer or one
// control request.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "emulator/device/unique_fd.h"
#include "emulator/transfer_handler.h"

namespace zelsim {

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

} // namespace zelsim
