// The background thread that notices unplugged printers. It waits for the
// platform's device-change events and, on each one, runs a handler under the
// library lock.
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

namespace zel {

class DeviceWatcher {
public:
    // How often the stop flag is looked at, at the least.
    static constexpr int kPollMs = 200;

    using Handler = std::function<void()>;

    ~DeviceWatcher();  // stops a running watcher

    // Starts the thread. source may be null: the thread then only waits to be
    // stopped. False when the thread cannot be started.
    bool start(platform::RecursiveLock& lock, Handler onChange,
               std::unique_ptr<platform::DeviceChangeSource> source);

    // Asks the thread to stop and waits at most `wait` for it to end. True
    // when it ended (or none ran). A thread that does not end in time is left
    // to end on its own.
    bool stop(std::chrono::milliseconds wait);

    bool running() const { return thread_.joinable(); }

private:
    struct Shared {
        std::atomic<bool> stop{false};
        std::mutex doneMutex;
        std::condition_variable doneSignal;
        bool done = false;
    };
    static void run(std::shared_ptr<Shared> shared, platform::RecursiveLock& lock, Handler onChange,
                    std::unique_ptr<platform::DeviceChangeSource> source);

    std::thread thread_;
    std::shared_ptr<Shared> shared_;
};

} // namespace zel
