/*
 * Runs the watcher on a Shared block held by both the object and the thread, so a detached thread
 * keeps its flags alive. run loops on waitForChange and calls the handler only under the lock;
 * stop sets the flag, wakes the poll, then waits for done before joining.
 */
#include "zelusb/session/device_watcher.h"

#include <poll.h>

#include <system_error>

namespace zel {

DeviceWatcher::~DeviceWatcher() { stop(std::chrono::milliseconds(2000)); }

bool DeviceWatcher::start(platform::RecursiveLock& lock, Handler onChange,
                          std::unique_ptr<platform::DeviceChangeSource> source,
                          std::chrono::milliseconds pollInterval) {
    if (running()) return true;
    auto shared = std::make_shared<Shared>();
    try {
        thread_ = std::thread(&DeviceWatcher::run, shared, std::ref(lock), std::move(onChange),
                              std::move(source), pollInterval);
    } catch (const std::system_error&) {
        return false;
    }
    // shared_ is set only once the thread exists, so a failed start leaves both members as they
    // were.
    shared_ = std::move(shared);
    return true;
}

bool DeviceWatcher::stop(std::chrono::milliseconds wait) {
    if (!running()) return true;
    // The flag is set before the wake, so the woken thread finds it already set.
    shared_->stop = true;
    shared_->wake.notify();
    bool ended;
    {
        std::unique_lock<std::mutex> hold(shared_->doneMutex);
        ended = shared_->doneSignal.wait_for(hold, wait, [&] { return shared_->done; });
    }
    if (ended)
        thread_.join();
    else
        thread_.detach();  // it owns what it uses and ends by itself
    shared_.reset();
    return ended;
}

bool DeviceWatcher::waitForChange(const Shared& shared, platform::DeviceChangeSource* source,
                                  std::chrono::milliseconds interval) {
    // A null source gives descriptor -1, which poll ignores, so only the wake descriptor can end
    // the wait early.
    pollfd waits[2] = {{shared.wake.descriptor(), POLLIN, 0}, {source ? source->descriptor() : -1, POLLIN, 0}};
    poll(waits, 2, static_cast<int>(interval.count()));
    if (shared.stop || !source) return false;
    // Also after a time-out: the source may have to look again for a
    // directory that could not be watched.
    return source->waitForChange(0);
}

void DeviceWatcher::run(std::shared_ptr<Shared> shared, platform::RecursiveLock& lock, Handler onChange,
                        std::unique_ptr<platform::DeviceChangeSource> source,
                        std::chrono::milliseconds pollInterval) {
    while (!shared->stop) {
        if (!waitForChange(*shared, source.get(), pollInterval)) continue;
        // Try the library lock in short steps, waiting for the wake event
        // between them.
        while (!shared->stop) {
            if (lock.try_lock()) {
                // Stop is checked again, because it may have been set while the lock was being
                // tried.
                if (!shared->stop) onChange();
                lock.unlock();
                break;
            }
            shared->wake.wait(10);
        }
    }
    {
        // done is set under doneMutex, so the predicate in stop cannot miss it between its check
        // and its wait.
        std::lock_guard<std::mutex> hold(shared->doneMutex);
        shared->done = true;
    }
    shared->doneSignal.notify_all();
}

} // namespace zel
