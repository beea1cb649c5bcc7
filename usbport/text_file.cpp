/*
 * Reads a small file whole through a UniqueFd, which closes the descriptor on every return.
 * Reading stops at end of file or once 4096 bytes are held, and any read error discards what was
 * already read.
 */
#include "usbport/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/unique_fd.h"

namespace zel::usbport {

std::optional<std::string> readTextFile(const std::string& path) {
    const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) return std::nullopt;
    std::string text;
    char buffer[4096];
    // Each read asks only for the room left below 4096, so text never grows past it.
    while (text.size() < sizeof buffer) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer - text.size());
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

} // namespace zel::usbport
