/*
 * Copies the fuzz input into an anonymous memfd and builds a /proc/self/fd path to it; the
 * destructor closes the descriptor. An empty input leaves the file empty.
 */
#include "fuzz/support/input_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zel::fuzz {

InputFile::InputFile(const std::uint8_t* data, std::size_t size)
    : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
    if (fd_ < 0) {
        std::perror("fuzz input: memfd_create");
        std::abort();
    }
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        // An interrupted write is retried; a short one continues from where it stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::perror("fuzz input: write");
            std::abort();
        }
        done += static_cast<std::size_t>(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

InputFile::~InputFile() { ::close(fd_); }

} // namespace zel::fuzz
