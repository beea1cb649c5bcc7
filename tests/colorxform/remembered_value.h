// A value to remember for a colour key in the memo and grid tests: spread
// over all 32 bits so that a value stored under the wrong key shows.
#pragma once

#include <cstdint>

namespace colorxform::test {

inline std::uint32_t valueFor(std::uint32_t key) { return key * 2654435761u ^ 0x5A5A5A5Au; }

}  // namespace colorxform::test
