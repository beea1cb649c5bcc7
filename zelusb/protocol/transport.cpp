#include "zelusb/protocol/transport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/diagnostics.h"

namespace zel {

std::atomic<bool> writeTimedOut{false};
std::atomic<bool> readTimedOut{false};

namespace {

constexpr int kDefaultTimeoutMs = 60000;

using Clock = std::chrono::steady_clock;

// What the calling thread's last transfer ran into; written only when one
// does not succeed.
struct IoFailure {
    const char* call = "";  // the system call that failed, or the event
    int error = 0;          // its errno; 0 when the call itself did not fail
    int timeoutMs = 0;      // set for a time-out
};
thread_local IoFailure lastFailure;

IoOutcome failed(const char* call, int error) {
    lastFailure = {call, error, 0};
    return IoOutcome::Failed;
}

IoOutcome timedOut(int timeoutMs) {
    lastFailure = {"", 0, timeoutMs};
    return IoOutcome::TimedOut;
}

int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on fd until the deadline. Ok when ready; Failed when the
// device is gone or the descriptor is bad.
IoOutcome waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, msLeft(deadline));
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed("poll", errno);
        }
        if (n == 0) return IoOutcome::TimedOut;
        if (p.revents & events) return IoOutcome::Ok;
        // POLLHUP, POLLERR or POLLNVAL without the event
        return failed(p.revents & POLLNVAL ? "poll: not an open descriptor"
                      : p.revents & POLLHUP ? "poll: the device hung up (unplugged?)"
                                            : "poll: device error",
                      0);
    }
}

// One write. Pipes of emulated printers are sockets: a write to one whose
// other end is gone must fail, not raise SIGPIPE in the application.
// `socket` is cleared once the descriptor turns out to be none.
ssize_t writeSome(int fd, const std::uint8_t* data, std::size_t size, bool& socket) {
    if (socket) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n >= 0 || errno != ENOTSOCK) return n;
        socket = false;
    }
    return write(fd, data, size);
}

} // namespace

int ioTimeoutMs() {
    if (const char* text = std::getenv("ZELUSB_IO_TIMEOUT_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && ms > 0 && ms <= kDefaultTimeoutMs) return static_cast<int>(ms);
    }
    return kDefaultTimeoutMs;
}

bool makeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags != -1 && (flags & O_NONBLOCK || fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0);
}

IoOutcome writeAll(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written, int timeoutMs) {
    written = 0;
    if (fd < 0) return failed("no pipe to write to", 0);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool socket = true;
    while (written < size) {
        const ssize_t n = writeSome(fd, data + written, size - written, socket);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN) return failed("write", errno);
            const IoOutcome ready = waitFor(fd, POLLOUT, deadline);
            if (ready == IoOutcome::TimedOut) return timedOut(timeoutMs);
            if (ready != IoOutcome::Ok) return ready;
            continue;
        }
        if (n == 0) return failed("write: nothing taken", 0);
        written += static_cast<std::size_t>(n);
    }
    // A printer driver queues a write and sends it afterwards: the bytes are
    // out once the pipe is writable again. A socket (the connection to an
    // emulated printer) put them into the other end's queue already.
    if (socket && size > 0) return IoOutcome::Ok;
    const IoOutcome drained = waitFor(fd, POLLOUT, deadline);
    return drained == IoOutcome::TimedOut ? timedOut(timeoutMs) : drained;
}

int discardPending(int fd, int timeoutMs) {
    if (fd < 0) return 0;
    // A printer answering a burst of commands sends its answers back to back;
    // a pause this long means the burst is over.
    constexpr auto kBurstPause = std::chrono::milliseconds(50);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::uint8_t scrap[1024];
    int discarded = 0;
    for (;;) {
        const ssize_t n = read(fd, scrap, sizeof scrap);  // the pipe is non-blocking
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) {
            ++discarded;
            if (Clock::now() >= deadline) break;
            continue;
        }
        // End of file, the device gone, or nothing left; after stale answers,
        // wait for the pause that ends their burst.
        if (n == 0 || errno != EAGAIN || discarded == 0) break;
        if (waitFor(fd, POLLIN, std::min(deadline, Clock::now() + kBurstPause)) != IoOutcome::Ok) break;
    }
    return discarded;
}

IoOutcome readOnce(int fd, std::uint8_t* buffer, std::size_t capacity, std::size_t& got, int timeoutMs) {
    got = 0;
    if (fd < 0) return failed("no pipe to read from", 0);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const IoOutcome ready = waitFor(fd, POLLIN, deadline);
        if (ready == IoOutcome::TimedOut) return timedOut(timeoutMs);
        if (ready != IoOutcome::Ok) return ready;
        const ssize_t n = read(fd, buffer, capacity);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return failed("read", errno);
        }
        got = static_cast<std::size_t>(n);
        return IoOutcome::Ok;
    }
}

std::string lastIoFailure() {
    if (lastFailure.timeoutMs > 0) return "timed out after " + std::to_string(lastFailure.timeoutMs) + " ms";
    return platform::systemError(lastFailure.call, lastFailure.error);
}

} // namespace zel
