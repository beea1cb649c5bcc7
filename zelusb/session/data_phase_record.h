// The data phase of an open page, recorded beside the printer's lock (in the
// lock's shared note) for whoever takes the printer next.
//
// A page whose data phase is cut off - its process killed, its printer
// unplugged and plugged back mid-page - leaves the printer waiting for the
// rest of the page: it takes every later command as page data, and a printer
// without a data time-out of its own waits for ever. The record says how
// many bytes the printer still waits for and which job they belong to; it
// outlives the process that wrote it. The page's stream keeps it up to date
// after every write, and clears it when the page is complete.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/named_mutex.h"

namespace zel {

struct OpenDataPhase {
    std::uint32_t bytesLeft = 0;  // bytes the printer still waits for
    std::uint8_t printId = 0;     // the job the bytes belong to
};

// The data phase recorded with this lock; nothing when none is open.
std::optional<OpenDataPhase> recordedDataPhase(const platform::NamedMutex& lock);

// Records a data phase (one with no bytes left clears the record).
void recordDataPhase(platform::NamedMutex& lock, const OpenDataPhase& phase);

} // namespace zel
