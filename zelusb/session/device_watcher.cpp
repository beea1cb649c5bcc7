#include "zelusb/session/device_watcher.h"

#include <system_error>

namespace zel {

DeviceWatcher::~DeviceWatcher() { stop(std::chrono::milliseconds(2000)); }

bool DeviceWatcher::start(platform::RecursiveLock& lock, Handler onChange,
                          std::unique_ptr<platform::DeviceChangeSource> source) {
    if (running()) return true;
    auto shared = std::make_shared<Shared>();
    try {
        thread_ = std::thread(&DeviceWatcher::run, shared, std::ref(lock), std::move(onChange),
                              std::move(source));
    } catch (const std::system_error&) {
        return false;
    }
    shared_ = std::move(shared);
    return true;
}

bool DeviceWatcher::stop(std::chrono::milliseconds wait) {
    if (!running()) return true;
    shared_->stop = true;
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

void DeviceWatcher::run(std::shared_ptr<Shared> shared, platform::RecursiveLock& lock, Handler onChange,
                        std::unique_ptr<platform::DeviceChangeSource> source) {
    using namespace std::chrono;
    while (!shared->stop) {
        bool changed = false;
        if (source) {
            changed = source->waitForChange(kPollMs);
        } else {
            std::this_thread::sleep_for(milliseconds(kPollMs));
        }
        if (!changed) continue;
        // Try the library lock in short steps, looking at the stop flag
        // between them.
        while (!shared->stop) {
            if (lock.try_lock()) {
                if (!shared->stop) onChange();
                lock.unlock();
                break;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
    }
    {
        std::lock_guard<std::mutex> hold(shared->doneMutex);
        shared->done = true;
    }
    shared->doneSignal.notify_all();
}

} // namespace zel
