// The information tags that stand for printer parameters, shared by reading
// and writing printer information.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace zel {

// How a parameter tag's value is passed to the library when it is written;
// the printer always receives 32 bits.
enum class ParameterWidth { U16, S8, U32 };

struct ParameterTag {
    std::uint8_t number;
    ParameterWidth width;
};

// Tags 200 to 217, in tag order.
inline std::optional<ParameterTag> parameterOfTag(std::uint16_t tag) {
    using enum ParameterWidth;
    static constexpr std::array<ParameterTag, 18> kTags{{
        {17, U16}, {65, U16}, {66, U16}, {67, U16}, {129, S8}, {130, S8}, {131, S8}, {145, U16}, {146, U16},
        {147, U16}, {241, U32}, {242, U32}, {243, U32}, {244, U32}, {132, U32}, {18, U16}, {19, U16}, {20, U16},
    }};
    if (tag < 200 || tag >= 200 + kTags.size()) return std::nullopt;
    return kTags[tag - 200];
}

// Tags 30, 65, 70 and 75: one-byte parameters.
inline std::optional<std::uint8_t> byteParameterOfTag(std::uint16_t tag) {
    switch (tag) {
    case 30: return 80;
    case 65: return 63;
    case 70: return 62;
    case 75: return 84;
    default: return std::nullopt;
    }
}

} // namespace zel
