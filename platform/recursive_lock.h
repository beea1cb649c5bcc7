// The library-wide recursive lock.
#pragma once

#include <mutex>

namespace zel::platform {

using RecursiveLock = std::recursive_mutex;

} // namespace zel::platform
