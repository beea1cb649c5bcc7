// The emulator's claim on its directory: an advisory lock on a hidden file
// that the kernel drops when the server ends in any way, so a killed server
// never blocks the next start, and two servers never share a directory.
#pragma once

#include <filesystem>

#include "platform/unique_fd.h"

namespace zelsim {

using zel::platform::UniqueFd;

class DirectoryLock {
public:
    // Creates the directory when missing (mode 0700) and takes its lock.
    // Throws std::runtime_error when it cannot, or when another server holds it.
    explicit DirectoryLock(const std::filesystem::path& directory);

private:
    UniqueFd fd_;
};

} // namespace zelsim
