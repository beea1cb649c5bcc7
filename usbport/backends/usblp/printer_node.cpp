/*
 * Opens a usblp node and confirms it with the driver's bus-address request. The result is either
 * the descriptor, or the step that failed and its errno. answersBusAddress also works alone as a
 * cheap presence check on a node that is already open.
 */
#include "usbport/backends/usblp/printer_node.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "usbport/backends/usblp/usblp_ioctl.h"

namespace zel::usbport::usblp {

bool answersBusAddress(int fd) {
    int busAddress[2] = {0, 0};
    return ioctl(fd, kGetBusAddress, busAddress) == 0;
}

OpenedNode openPrinterNode(const std::string& node) {
    OpenedNode opened;
    platform::UniqueFd fd(::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        opened.step = "open";
        opened.error = errno;
        return opened;
    }
    if (!answersBusAddress(fd.get())) {
        opened.step = "bus address request";
        opened.error = errno;
        return opened;
    }
    opened.fd = std::move(fd);
    return opened;
}

} // namespace zel::usbport::usblp
