#include "printer-app/plug_watcher.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace zelprintd {

PlugWatcher::PlugWatcher(std::string program)
    : program_(std::move(program)), changes_(zel::platform::openDeviceChangeSource()) {
    thread_ = std::thread([this] { run(); });
}

PlugWatcher::~PlugWatcher() {
    stopping_ = true;
    stop_.notify();
    {
        std::lock_guard<std::mutex> lock(childMutex_);
        if (child_ > 0) kill(child_, SIGTERM);
    }
    thread_.join();
}

bool PlugWatcher::serverRuns(pappl_system_t*, void* data) {
    static_cast<PlugWatcher*>(data)->running_.notify();
    return false;
}

// Until the server runs, `autoadd` would not find it (and would start a
// server of its own).
void PlugWatcher::run() {
    pollfd start[2] = {{stop_.descriptor(), POLLIN, 0}, {running_.descriptor(), POLLIN, 0}};
    while (poll(start, 2, -1) < 0)
        if (errno != EINTR) return;
    while (!stopping_) {
        addAttachedPrinters();
        pollfd fds[2] = {{stop_.descriptor(), POLLIN, 0}, {changes_ ? changes_->descriptor() : -1, POLLIN, 0}};
        while (poll(fds, 2, -1) < 0)
            if (errno != EINTR) return;
        if (changes_) changes_->waitForChange(0);
    }
}

void PlugWatcher::addAttachedPrinters() {
    char arg0[] = "zelprintd", arg1[] = "autoadd";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> lock(childMutex_);
        if (stopping_ || posix_spawn(&pid, program_.c_str(), nullptr, nullptr, argv, environ) != 0) return;
        child_ = pid;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(childMutex_);
    child_ = -1;
}

} // namespace zelprintd
