// Monotonic time in milliseconds and sleeping.
#pragma once

#include <cstdint>

namespace zel::platform {

// Milliseconds of a monotonic clock (never goes back, unaffected by changes
// of the wall clock). Only differences are meaningful.
std::uint64_t monotonicMs();

void sleepMs(std::uint32_t ms);

} // namespace zel::platform
