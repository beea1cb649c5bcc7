// Writing a result code through the caller's pointer, which may be null.
#pragma once

#include <cstdint>

namespace zel {

inline void setResult(std::uint16_t* result, std::uint16_t code) {
    if (result) *result = code;
}

} // namespace zel
