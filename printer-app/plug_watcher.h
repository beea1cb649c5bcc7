// Printers appear by themselves. When the server starts it adds every
// attached printer it does not have yet (before it runs, like the printers of
// its saved state). While it runs, a thread of its own waits for the
// operating system's word that the set of USB devices changed (a udev
// monitor, or inotify on the emulator's directory: the same events the
// library follows) and then runs `zelprintd autoadd`, which lists the
// printers in a process of its own and asks the server to create the ones it
// does not have.
//
// Why a process: PAPPL runs timer callbacks with the system locked, so they
// cannot create printers, and any other thread of ours may outlive the
// system (PAPPL deletes it without telling the application). A listing here
// could also miss a printer plugged in while a job keeps the library open
// (the library finds a printer at a new place only once all sessions of the
// process were closed); a process of its own lists them all.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <pappl/pappl.h>

#include "platform/device_change_source.h"
#include "platform/wake_event.h"

namespace zelprintd {

// Set for the `autoadd` the watcher runs: such a process never starts a
// server of its own (PAPPL's client sub-commands start one when they find
// none, which here means the server is shutting down).
inline constexpr const char* kWatcherChildVariable = "ZELPRINTD_PLUG_WATCHER";

// Creates a printer for every attached printer the system does not have;
// for the system callback, before the system runs.
void addAttachedPrinters(pappl_system_t* system);

class PlugWatcher {
public:
    // `program`: this program's file, run with the sub-command "autoadd".
    explicit PlugWatcher(std::string program);
    ~PlugWatcher();  // stops the thread (and an autoadd under way) and joins it
    PlugWatcher(const PlugWatcher&) = delete;
    PlugWatcher& operator=(const PlugWatcher&) = delete;

    // PAPPL timer callback (data: the PlugWatcher), called once the server
    // runs: from then on a device change runs `autoadd`. False: once is
    // enough.
    static bool serverRuns(pappl_system_t* system, void* data);

private:
    void run();
    void runAutoAdd();

    std::string program_;
    std::unique_ptr<zel::platform::DeviceChangeSource> changes_;
    zel::platform::WakeEvent stop_;
    zel::platform::WakeEvent running_;
    std::mutex childMutex_;
    pid_t child_ = -1;  // the autoadd under way
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace zelprintd
