// The printer's media list as the library reports it (printer information
// tag 0) and the choice of a medium for the images to print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/zelprint/command_line.h"

namespace zelprint {

// The printer-information tag of the media list (read) and of the medium
// selection (write).
inline constexpr unsigned short kMediaListTag = 0;

struct Medium {
    std::uint8_t code = 0;
    unsigned width = 0;
    unsigned height = 0;       // of one image: the panel height on panel media
    std::uint8_t layout = 0;   // 0 single image, else panels

    unsigned panels() const { return layout == 0 ? 1 : layout == 3 ? 3 : 2; }
};

class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Entries of the list: byte 2 the count, 10 bytes per entry from byte 3
// (code, width and height little-endian, byte 6 the layout).
std::vector<Medium> parseMediaList(const std::uint8_t* data, std::size_t length);

// The 10-byte request that selects `medium` (printer-information tag 0):
// code, width and height little-endian, byte 6 the layout.
void mediumRequest(const Medium& medium, unsigned char request[10]);

// "A" for a printable code, else "0x40".
std::string mediumCode(const Medium& medium);
// "A 1844x1240" or "0 1844x1236 (2 panels)".
std::string describeMedium(const Medium& medium);
std::string describeMedia(const std::vector<Medium>& media);

// The medium for `images` images: the one asked for, or by default the first
// that takes that many images (for one image: the single-image medium whose
// shape is closest to the first image's, aspect being width/height of it).
const Medium& chooseMedium(const std::vector<Medium>& media, const MediaChoice& choice, std::size_t images,
                           double aspect);

} // namespace zelprint
