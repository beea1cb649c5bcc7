// The library-wide recursive lock. Timed, so that a background thread can wait
// for it in short steps and still notice that it is asked to stop.
#pragma once

#include <mutex>

namespace zel::platform {

using RecursiveLock = std::recursive_timed_mutex;

} // namespace zel::platform
