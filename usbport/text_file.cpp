#include "usbport/text_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace zel::usbport {

std::optional<std::string> readTextFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    while (text.size() < sizeof buffer) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer - text.size());
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace zel::usbport
