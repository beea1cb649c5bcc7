// 32-bit integer arithmetic of the engine. Products and sums are 32-bit, and
// a result that does not fit wraps around (two's complement) instead of being
// undefined, so no settings record can make the arithmetic misbehave. Right
// shifts of signed values are arithmetic (C++20).
#pragma once

#include <cstdint>

namespace zel::imagefx {

constexpr std::int32_t add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t mul32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

constexpr std::int32_t clamp32(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

} // namespace zel::imagefx
