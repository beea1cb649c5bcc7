#include "tools/zelprint/orientation.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <vector>

namespace zelprint {

Turn uprightTurn(int exifOrientation) {
    switch (exifOrientation) {
    case 2: return {false, true, false};   // mirrored left to right
    case 3: return {false, true, true};    // upside down
    case 4: return {false, false, true};   // mirrored top to bottom
    case 5: return {true, false, false};   // mirrored along the diagonal
    case 6: return kClockwise;             // stored turned anticlockwise: turn clockwise
    case 7: return {true, true, true};     // mirrored along the other diagonal
    case 8: return {true, true, false};    // stored turned clockwise: turn anticlockwise
    default: return {};
    }
}

RgbImage turned(const RgbImage& image, const Turn& turn) {
    if (turn.identity()) return image;
    RgbImage out(turn.swap ? image.height : image.width, turn.swap ? image.width : image.height);
    for (unsigned y = 0; y < out.height; ++y)
        for (unsigned x = 0; x < out.width; ++x) {
            unsigned sx = 0, sy = 0;
            turn.source(image.width, image.height, x, y, sx, sy);
            std::copy_n(image.at(sx, sy), 3, out.at(x, y));
        }
    return out;
}

Turn followedBy(const Turn& first, const Turn& second) {
    // Of the eight turns, the one that does to a 3 x 2 image of distinct
    // pixels what the two do one after the other: no sign rules to get wrong.
    RgbImage probe(3, 2);
    for (unsigned i = 0; i < 6; ++i) probe.pixels[3 * i] = static_cast<std::uint8_t>(i);
    const RgbImage both = turned(turned(probe, first), second);
    for (int bits = 0; bits < 8; ++bits) {
        const Turn candidate{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        if (turned(probe, candidate).pixels == both.pixels && turned(probe, candidate).width == both.width)
            return candidate;
    }
    return {};  // not reached: the eight turns are closed under composition
}

int exifOrientation(const std::uint8_t* data, std::size_t size) {
    // libexif looks for the "Exif\0\0" header; a PNG eXIf chunk starts at
    // the TIFF header and is given one.
    std::vector<std::uint8_t> block;
    if (size < 6 || !std::equal(data, data + 6, "Exif\0\0")) {
        block.assign({'E', 'x', 'i', 'f', 0, 0});
        block.insert(block.end(), data, data + size);
        data = block.data();
        size = block.size();
    }
    ExifData* exif = exif_data_new();
    if (!exif) return 1;
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);  // read, do not add defaults
    exif_data_load_data(exif, data, static_cast<unsigned>(size));
    int orientation = 1;
    if (ExifEntry* entry = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION);
        entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1)
        orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    exif_data_unref(exif);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

} // namespace zelprint
