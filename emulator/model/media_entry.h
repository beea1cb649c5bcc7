// One medium the printer can print on, as its media list reports it: media
// code (a character), width and height in pixels as the printer prints them,
// and the layout mode (0 single image, 2 two panels, 3 three panels). For a
// multi-panel medium the height is the whole printed sheet (the print length
// the "Print Command" carries), not the height of one panel.
#pragma once

#include "emulator/model/answer.h"

#include <cstdint>
#include <vector>

namespace zelsim {

struct MediaEntry {
    std::uint8_t code = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t layout = 0;

    bool operator==(const MediaEntry&) const = default;
};

// The media of a freshly started printer:
//   "A" 1844 × 1240 single image, "B" 1844 × 2492 single image,
//   "0" 1844 × 2494 two panels, "1" 1844 × 3094 two panels,
//   "2" 1844 × 3694 two panels, 0x40 1844 × 3752 three panels.
std::vector<MediaEntry> defaultMedia();

// Payload of the answer to "Get Media Information Command": byte 0 = 1,
// byte 1 = 0, byte 2 = number of entries, then 10 bytes per entry (code,
// width, height, 0, layout, 0, 0, 0). At most 28 entries are sent.
Bytes mediaPayload(const std::vector<MediaEntry>& media);

} // namespace zelsim
