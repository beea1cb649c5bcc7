// The four ways a page's rows are processed, chosen once when the page opens.
#pragma once

#include <cstdint>

namespace zel {

enum class PipelinePath { Plain, OutputTables, ColourMatch, Sharpen };

// Widest row the sharpening filter's row buffers take, in pixels.
inline constexpr std::uint32_t kMaxSharpenWidth = 8194;

// The later rule wins: Sharpen over ColourMatch over OutputTables over Plain.
inline PipelinePath choosePipelinePath(bool outputTablesActive, bool colourWorldPresent, bool sharpeningEnabled,
                                       std::uint32_t width) {
    PipelinePath path = PipelinePath::Plain;
    if (outputTablesActive) path = PipelinePath::OutputTables;
    if (colourWorldPresent) path = PipelinePath::ColourMatch;
    if (sharpeningEnabled && width <= kMaxSharpenWidth) path = PipelinePath::Sharpen;
    return path;
}

} // namespace zel
