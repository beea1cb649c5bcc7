/*
 * Counts SIGINT and SIGTERM. The first signal only sets the request, announces a sheet being
 * finished when sending is set, and writes a byte to a pipe so that pause() wakes. A second signal
 * restores the default action and raises the signal again to end the process.
 */
#include "tools/zelprint/interruption.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace zelprint {

namespace {

std::atomic<int> signals{0};
std::atomic<bool> sending{false};
// Written by the handler so a poll() in pause() wakes at once (the handler may
// come on any thread; the pipe reaches the waiting one).
int wakePipe[2] = {-1, -1};

void say(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Only async-signal-safe calls here.
void onSignal(int number) {
    // fetch_add gives each signal its own count, so only one invocation sees 1, even when signals
    // arrive together.
    const int seen = signals.fetch_add(1) + 1;
    if (seen == 1) {
        if (sending.load())
            say("zelprint: interrupted: finishing the sheet being sent (a printer cannot take half a page); "
                "interrupt again to stop at once\n");
        const char byte = 1;
        // The pipe is non-blocking, so the handler never waits on a full pipe.
        const ssize_t ignored = write(wakePipe[1], &byte, 1);
        (void)ignored;
        return;
    }
    say("zelprint: stopped at once; the printer may still wait for the rest of the page\n");
    // Restoring the default before raising ends the process with the signal's usual status.
    signal(number, SIG_DFL);
    raise(number);
}

} // namespace

void Interruption::install() {
    if (wakePipe[0] != -1) return;
    // If pipe2 fails, both ends are -1 and pause() polls no descriptors, so it simply sleeps for
    // ms.
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted elsewhere resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Interruption::requested() { return signals.load() > 0; }

void Interruption::setSending(bool on) { sending.store(on); }

bool Interruption::pause(int ms) {
    if (requested()) return false;
    pollfd p{wakePipe[0], POLLIN, 0};
    // Only an EINTR without a request retries, and a retry waits the full ms again. A timeout
    // returns true.
    while (poll(&p, wakePipe[0] == -1 ? 0 : 1, ms) < 0 && errno == EINTR && !requested()) {
    }
    return !requested();
}

} // namespace zelprint
