// A session's reference to the link of the printer it selected. The session's
// thread reads it for every exchange; selection, teardown and the device
// watcher (on its own thread) replace or drop it, so it sits behind a small
// guard. Readers get their own reference, which keeps the pipes open for as
// long as their exchange runs, whatever happens to the selection meanwhile.
#pragma once

#include <mutex>
#include <utility>

#include "zelusb/protocol/printer_link.h"

namespace zel {

class SelectedLink {
public:
    LinkRef get() const {
        std::lock_guard<std::mutex> hold(guard_);
        return link_;
    }
    void set(LinkRef link) {
        LinkRef old;  // released outside the guard: it may close the pipes
        std::lock_guard<std::mutex> hold(guard_);
        old = std::exchange(link_, std::move(link));
    }
    void reset() { set(nullptr); }

private:
    mutable std::mutex guard_;
    LinkRef link_;
};

} // namespace zel
