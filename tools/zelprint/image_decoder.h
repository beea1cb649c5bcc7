// What every image format's reader gives: the header (size as stored,
// orientation, colour space) read when the file is opened, and the pixels
// decoded later, straight into the scaled window the medium needs. Readers
// that can (JPEG, PNG without interlacing) decode row by row and never hold
// the image whole; the others decode it once and scale from that one copy.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "tools/zelprint/colour_profiles.h"
#include "tools/zelprint/image_file.h"
#include "tools/zelprint/rgb_image.h"
#include "tools/zelprint/row_scaler.h"

namespace zelprint {

struct ImageHeader {
    const char* kind = "";      // "PNG", "JPEG", ...
    unsigned width = 0;         // as stored
    unsigned height = 0;
    int orientation = 1;        // EXIF 1..8
    ColourSource colour;
    bool cmyk = false;          // decoded through a CMYK profile into the common space
};

struct DecodeRequest {
    unsigned width = 0, height = 0;  // the whole image scaled, as stored
    Window window;                   // the part wanted, in the scaled image
    std::string commonProfile;       // for CMYK images: the space to convert into
};

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    const ImageHeader& header() const { return header_; }
    // The window, R,G,B. Damaged data that still gave every row (missing
    // parts grey or white) leaves its description in `damage`; data that
    // cannot be decoded at all throws ImageError.
    virtual RgbImage decode(const DecodeRequest& request, std::string& damage) = 0;

protected:
    ImageHeader header_;
};

using Bytes = std::span<const std::uint8_t>;

// Each reads the header from `bytes` (which stay valid while the decoder
// lives) and throws ImageError when it cannot.
std::unique_ptr<ImageDecoder> openJpeg(Bytes bytes);
std::unique_ptr<ImageDecoder> openPng(Bytes bytes);
std::unique_ptr<ImageDecoder> openTiff(Bytes bytes);
std::unique_ptr<ImageDecoder> openWebp(Bytes bytes);
std::unique_ptr<ImageDecoder> openHeif(Bytes bytes);

// Refuses a size above kMaxImagePixels (or an empty image) before decoding.
void checkImageSize(unsigned long long width, unsigned long long height);

} // namespace zelprint
