/*
 * addAttachedPrinters lists the attached printers on a short-lived LibraryThread and creates the
 * ones the system lacks. A PlugWatcher's thread first waits for either stop_ or running_, which
 * serverRuns signals from a PAPPL timer. It then loops, waiting for stop_ or a device change, and
 * for each change runs `zelprintd autoadd` as a child, marked with kWatcherChildVariable, and
 * waits for it. The destructor sets stopping_, wakes the thread, sends SIGTERM to a running child
 * under childMutex_ and joins.
 */
#include "printer-app/plug_watcher.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

#include "printer-app/attached_printers.h"
#include "printer-app/driver.h"
#include "printer-app/library_thread.h"

extern char** environ;

namespace zelprintd {

namespace {

// Waits until one of the descriptors is readable (-1 ones are left out);
// false when poll fails.
bool waitForEither(int first, int second) {
    // poll skips negative descriptors, so a missing descriptor leaves only the other one watched.
    pollfd fds[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0)
        if (errno != EINTR) return false;
    return true;
}

} // namespace

void addAttachedPrinters(pappl_system_t* system) {
    LibraryThread library;
    // The listing runs on its own LibraryThread because the library ties each calling thread to a
    // session; that thread closes the library when the loop ends.
    for (const AttachedPrinter& p : library.get<std::vector<AttachedPrinter>>(listAttached)) {
        if (p.serial.empty() || p.model.empty()) continue;  // held by another program: added on its next change
        const std::string uri = deviceUri(p.serial), id = deviceId(p.model, p.serial);
        const char* driver = autoAddDriver(nullptr, uri.c_str(), id.c_str(), nullptr);
        // Printers no driver accepts, and those the system already has under the same URI, are
        // skipped, so a restart with saved state adds no duplicates.
        if (!driver || papplSystemFindPrinter(system, nullptr, 0, uri.c_str())) continue;
        const std::string name = p.model + " " + p.serial;  // as `zelprintd autoadd` names it
        if (!papplPrinterCreate(system, 0, name.c_str(), driver, id.c_str(), uri.c_str()))
            papplLog(system, PAPPL_LOGLEVEL_ERROR, "Cannot add the printer \"%s\" (%s).", name.c_str(), uri.c_str());
    }
}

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

void PlugWatcher::run() {
    // Without a change source or a stop event the thread ends at once, and printers are then added
    // only at start.
    if (!changes_ || stop_.descriptor() < 0 || !waitForEither(stop_.descriptor(), running_.descriptor())) return;
    while (!stopping_) {
        if (!waitForEither(stop_.descriptor(), changes_->descriptor())) return;
        if (stopping_) return;
        changes_->waitForChange(0);
        runAutoAdd();
    }
}

void PlugWatcher::runAutoAdd() {
    std::vector<std::string> env;
    // Copies the whole environment and adds the marker, so the child's main refuses to start a
    // server of its own.
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kWatcherChildVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char arg0[] = "zelprintd", arg1[] = "autoadd";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> lock(childMutex_);
        // Testing stopping_ and recording child_ under the same lock means the destructor either
        // finds the child to kill or this sees stopping_ and spawns nothing.
        if (stopping_ || posix_spawn(&pid, program_.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return;
        child_ = pid;
    }
    int status = 0;
    // The wait happens outside childMutex_, so the destructor can take the lock and send SIGTERM
    // while the child runs.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(childMutex_);
    child_ = -1;
}

} // namespace zelprintd
