// The background thread that notices unplugged printers. It waits for the
// platform's device-change events and, on each one, runs a handler under the
// library lock. Stopping it wakes it through a descriptor in the set it
// waits on, so a stop never waits for the end of its poll interval.
//
// It never blocks on that lock: it takes it in short steps and gives up as
// soon as it is asked to stop, so a close that holds the lock while it waits
// for the watcher to end is never held up by the watcher itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/device_change_source.h"
#include "platform/recursive_lock.h"
#include "platform/wake_event.h"

namespace zel {

class DeviceWatcher {
public:
    // How often the stop flag is looked at, at the least.
    static constexpr int kPollMs = 200;

    using Handler = std::function<void()>;

    ~DeviceWatcher();  // stops a running watcher

    // Starts the thread. source may be null: the thread then only waits to be
    // stopped. pollInterval is the longest the thread waits without looking at
    // the stop flag. False when the thread cannot be started.
    bool start(platform::RecursiveLock& lock, Handler onChange,
               std::unique_ptr<platform::DeviceChangeSource> source,
               std::chrono::milliseconds pollInterval = std::chrono::milliseconds(kPollMs));

    // Asks the thread to stop and waits at most `wait` for it to end. True
    // when it ended (or none ran). A thread that does not end in time is left
    // to end on its own.
    bool stop(std::chrono::milliseconds wait);

    bool running() const { return thread_.joinable(); }

private:
    struct Shared {
        std::atomic<bool> stop{false};
        platform::WakeEvent wake;  // notified once stop is set
        std::mutex doneMutex;
        std::condition_variable doneSignal;
        bool done = false;
    };
    // Waits for a change of the source (null: for nothing) until the wake
    // event or the end of the interval. True when a change was taken.
    static bool waitForChange(const Shared& shared, platform::DeviceChangeSource* source,
                              std::chrono::milliseconds interval);
    static void run(std::shared_ptr<Shared> shared, platform::RecursiveLock& lock, Handler onChange,
                    std::unique_ptr<platform::DeviceChangeSource> source, std::chrono::milliseconds pollInterval);

    std::thread thread_;
    std::shared_ptr<Shared> shared_;
};

} // namespace zel
