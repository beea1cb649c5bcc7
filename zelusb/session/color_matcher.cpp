#include "zelusb/session/color_matcher.h"

namespace zel {

namespace {

// The first ColorMatcher of the process creates the colour lock, the last one
// destroyed deletes it.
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

} // namespace

ColorMatcher::ColorMatcher(ColorMatchBinding& binding) : binding_(binding), colourLock_(sharedColourLock()) {}

ColorMatcher::~ColorMatcher() = default;

void ColorMatcher::unload() {
    std::lock_guard<std::mutex> hold(*colourLock_);
    unloadBinding(binding_);
}

} // namespace zel
