/*
 * Looks up linked-in resources in a fixed table, matching type and name exactly, and returns the
 * matching entry's bytes.
 */
#include "imagefx/resource_table.h"

#include "imagefx/matte_pattern.h"

namespace zel::imagefx {

namespace {

struct Resource {
    std::string_view type;
    std::string_view name;
    // Called only for the entry whose type and name both match.
    std::span<const unsigned char> (*bytes)();
};

constexpr Resource kResources[] = {
    {kMatteResourceType, kMatteResourceName, &mattePatternBytes},
};

} // namespace

std::span<const unsigned char> findResource(std::string_view type, std::string_view name) {
    for (const Resource& resource : kResources)
        if (resource.type == type && resource.name == name) return resource.bytes();
    return {};
}

} // namespace zel::imagefx
