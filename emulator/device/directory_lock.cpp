/*
 * Makes sure the directory exists and takes an exclusive, non-blocking flock on its .zelsim.lock
 * file. The lock lasts as long as the DirectoryLock holds fd_.
 */
#include "emulator/device/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace zelsim {

DirectoryLock::DirectoryLock(const std::filesystem::path& directory) {
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) {
        std::filesystem::create_directories(directory.parent_path().empty() ? "." : directory.parent_path(), ec);
        // The parents are created first, with errors ignored. Only the last component gets mode
        // 0700, and EEXIST is accepted in case the directory appeared in the meantime.
        if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create " + directory.string() + ": " + std::strerror(errno));
    }
    const std::filesystem::path lockFile = directory / ".zelsim.lock";
    // O_NOFOLLOW refuses a symbolic link in place of the lock file, and O_CLOEXEC keeps the
    // descriptor from surviving exec.
    fd_ = UniqueFd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd_) throw std::runtime_error("cannot open " + lockFile.string() + ": " + std::strerror(errno));
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
    if (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0)
        throw std::runtime_error(errno == EWOULDBLOCK ? "another zelsim server uses " + directory.string()
                                                      : "cannot lock " + lockFile.string() + ": " + std::strerror(errno));
}

} // namespace zelsim
