// A limit on zelusb_open. While it lists the printers, the library waits
// without limit for a printer whose lock another program holds (a page in
// progress, or a program stopped while printing). The guard ends zelprint
// with a one-line message when the open takes longer than the limit, rather
// than leaving the user before a silent terminal.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zelprint {

// The limit: ZELPRINT_OPEN_LIMIT_MS when set to a positive number, else 15 s.
std::chrono::milliseconds openLimit();

class OpenGuard {
public:
    explicit OpenGuard(std::chrono::milliseconds limit);
    ~OpenGuard();  // the open returned: the guard stands down
    OpenGuard(const OpenGuard&) = delete;
    OpenGuard& operator=(const OpenGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool returned_ = false;
    std::thread watcher_;
};

} // namespace zelprint
