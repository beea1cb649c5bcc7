/*
 * Hands out one mutex to every holder; the weak pointer finds it without owning it, so one is made
 * again after the last release.
 */
#include "zelusb/session/colour_lock.h"

namespace zel {

std::shared_ptr<std::mutex> sharedColourLock() {
    static std::mutex guard;
    static std::weak_ptr<std::mutex> current;
    std::lock_guard<std::mutex> hold(guard);
    std::shared_ptr<std::mutex> lock = current.lock();
    if (!lock) {
        lock = std::make_shared<std::mutex>();
        current = lock;
    }
    return lock;
}

} // namespace zel
