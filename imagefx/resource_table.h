// The resources linked into the library, found by type and name.
#pragma once

#include <span>
#include <string_view>

namespace zel::imagefx {

inline constexpr std::string_view kMatteResourceType = "MATTE_IMAGE";
inline constexpr std::string_view kMatteResourceName = "MATTE_IMAGE_CARD";

// The bytes of the resource of that type and name; empty when there is none.
std::span<const unsigned char> findResource(std::string_view type, std::string_view name);

} // namespace zel::imagefx
