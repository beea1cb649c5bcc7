// A descriptor another thread can make readable: put in a poll set beside the
// descriptors a thread waits on, it lets that thread be woken at once (to be
// told to stop, say) instead of at the end of its time-out.
#pragma once

#include "platform/unique_fd.h"

namespace zel::platform {

class WakeEvent {
public:
    WakeEvent();  // descriptor() is -1 when no eventfd could be made

    // Makes descriptor() readable until the event is destroyed.
    void notify();
    int descriptor() const { return fd_.get(); }

    // Waits at most timeoutMs for notify(); true once it was notified.
    bool wait(int timeoutMs) const;

private:
    UniqueFd fd_;
};

} // namespace zel::platform
