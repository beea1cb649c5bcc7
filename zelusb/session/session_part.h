// The parts of a session that belong to the layers above it: what the
// printing operations keep from page to page (operations/) and the download
// state (firmware/). The session holds each through this interface, in a slot
// of its own, and destroys it with itself; the layer that owns a part makes
// it on first use (partIn) and knows its type.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "zelusb/session/allocation.h"

namespace zel {

class SessionPart {
public:
    virtual ~SessionPart() = default;

    // The session is torn down: the part gives back what it holds of the
    // run-time libraries, before they are unloaded. `disposeColourWorld` as
    // for PrinterSession::release.
    virtual void release(bool disposeColourWorld) { static_cast<void>(disposeColourWorld); }
};

enum class PartSlot : std::size_t { Printing, Download };
inline constexpr std::size_t kPartSlots = 2;

// The part in `slot`, made of `args` when the slot is empty. Throws
// std::bad_alloc when it cannot be made (the export frame reports 1000).
// Only the layer that owns a slot's part calls this for that slot.
template <class Part, class... Args>
Part& partIn(std::unique_ptr<SessionPart>& slot, Args&&... args) {
    if (!slot) {
        slot = tryCreate<Part>(std::forward<Args>(args)...);
        if (!slot) throw std::bad_alloc();
    }
    return static_cast<Part&>(*slot);
}

} // namespace zel
