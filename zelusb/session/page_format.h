// The page the session will print next, chosen by selecting a media entry
// (printer information set tag 0) and read by the page lifecycle.
#pragma once

#include <cstdint>

namespace zel {

struct PageFormat {
    std::uint8_t mediaCode = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;       // for panel media: the height of one panel
    std::uint16_t printLength = 0;  // the sheet's length: all panels and the gaps between them
    std::uint16_t panelGap = 0;     // 0 for single-image media
    std::uint8_t layoutMode = 0;    // 0 single image, anything else panels
    bool set = false;               // false until a selection succeeded, and after one failed
};

} // namespace zel
