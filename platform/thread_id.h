// Identity of the calling thread, as a 32-bit number that is unique among the
// live threads of the process and never 0xFFFFFFFF (the registry's "free").
#pragma once

#include <cstdint>

namespace zel::platform {

std::uint32_t currentThreadId();

} // namespace zel::platform
