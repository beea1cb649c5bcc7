#include "platform/wake_event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace zel::platform {

WakeEvent::WakeEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void WakeEvent::notify() {
    // Never read back: the counter stays non-zero, so the descriptor stays
    // readable for every later wait.
    if (!fd_) return;
    const std::uint64_t one = 1;
    const ssize_t written = write(fd_.get(), &one, sizeof one);
    (void)written;  // it fails only when the counter is full, and then it is readable anyway
}

bool WakeEvent::wait(int timeoutMs) const {
    pollfd p{fd_.get(), POLLIN, 0};
    return poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs) > 0 && (p.revents & POLLIN);
}

} // namespace zel::platform
