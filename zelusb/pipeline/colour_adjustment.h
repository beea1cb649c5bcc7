// The colour adjustment of a caller's image, in place: tone (gamma,
// brightness, contrast), ICC colour matching, saturation and channel curves,
// then the unsharp mask. The session keeps the working storage and the tables
// between calls.
#pragma once

#include <cstdint>

#include "zelusb/pipeline/colour_adjust_settings.h"
#include "zelusb/pipeline/colour_world_access.h"
#include "zelusb/pipeline/tone_adjuster.h"
#include "zelusb/pipeline/unsharp_filter.h"

namespace zel {

// Working storage: the settings of the last call (only the fields it read)
// and the unsharp mask's row buffers.
class ColourAdjustmentWorkspace {
public:
    ColourAdjustSettings settings;
    UnsharpFilter unsharp;
};

// The tables built from the workspace's settings and from built-in tables.
class ColourAdjustmentTables {
public:
    ToneAdjuster tone;
};

// The caller's image: width x height RGB pixels, rows back to back.
struct CallerImage {
    std::uint8_t* rgb = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct ProfilePaths {
    const char* source = nullptr;
    const char* destination = nullptr;
};

// Both return 1 or 0 and write the result code (0 on success) through result,
// as the exports do.
// Settings from a file (no range checks): 1005 when it cannot be opened or is
// shorter than 16 bytes, 1006 when its format mark is wrong.
int adjustColoursFromFile(const char* settingsFile, const ProfilePaths& profiles, const CallerImage& image,
                          ColourAdjustmentWorkspace& workspace, ColourAdjustmentTables& tables,
                          ColourWorldAccess& world, std::uint16_t& result);
// Settings from the caller's memory, range-checked: 1006 when out of range.
int adjustColoursFromMemory(const std::uint8_t* settingsBytes, const ProfilePaths& profiles,
                            const CallerImage& image, ColourAdjustmentWorkspace& workspace,
                            ColourAdjustmentTables& tables, ColourWorldAccess& world, std::uint16_t& result);

// The adjustment with the workspace's settings. Rows longer than 65,535
// bytes, or pixels missing for a non-empty image, are refused with 1006
// before the image is touched. The ICC step runs when it is on and a profile
// path is given, for an empty image too: the world it builds stays in force
// for later pages whatever the image's size. Its failure returns 0 with the
// build's code, or 1006 when the world was built but converted nothing. The unsharp mask is skipped for
// images wider than 8192 pixels; 1000 when its buffers cannot be allocated.
int adjustColours(const ProfilePaths& profiles, const CallerImage& image, ColourAdjustmentWorkspace& workspace,
                  ColourAdjustmentTables& tables, ColourWorldAccess& world, std::uint16_t& result);

} // namespace zel
