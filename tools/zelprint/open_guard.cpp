/*
 * Reads the time limit for listing the printers and runs a watcher thread that ends the process if
 * the guarded open has not returned within it. The guard is built before the open and destroyed
 * when it returns; the destructor's flag and notify are what stand the watcher down.
 */
#include "tools/zelprint/open_guard.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zelprint {

std::chrono::milliseconds openLimit() {
    if (const char* text = std::getenv("ZELPRINT_OPEN_LIMIT_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(text, &end, 10);
        // "2000" gives 2000 ms, while "2s", "0", "-5" or an empty value fall back to 15 s.
        if (*text && *end == '\0' && ms > 0) return std::chrono::milliseconds(ms);
    }
    return std::chrono::seconds(15);
}

// watcher_ is declared after the mutex, condition and flag, so they exist before the thread starts
// using them.
OpenGuard::OpenGuard(std::chrono::milliseconds limit)
    : watcher_([this, limit] {
          std::unique_lock<std::mutex> hold(mutex_);
          if (done_.wait_for(hold, limit, [this] { return returned_; })) return;
          // The main thread is stuck inside the library: end the process
          // from here, without running destructors that would wait for it.
          std::fprintf(stderr,
                       "zelprint: a printer is held by another program: listing the printers waited %lld ms; "
                       "try again when it is done\n",
                       static_cast<long long>(limit.count()));
          std::fflush(stderr);
          _exit(1);
      }) {}

OpenGuard::~OpenGuard() {
    {
        // The flag is set under the lock so the watcher's predicate sees it, and the join keeps
        // the thread from outliving the members it reads.
        std::lock_guard<std::mutex> hold(mutex_);
        returned_ = true;
    }
    done_.notify_one();
    watcher_.join();
}

} // namespace zelprint
