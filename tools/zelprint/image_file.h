// Reading the images zelprint prints: PNG, JPEG, TIFF, WebP and HEIF files or
// standard input ("-"), the kind told by the first bytes, not the name. An
// image is opened first (its size, EXIF orientation and colour space are
// read, so the medium can be chosen), then decoded straight into the medium's
// size: scaled while its rows arrive, turned upright, its colours brought
// from its own profile into the common space.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/zelprint/command_line.h"
#include "tools/zelprint/fitting.h"
#include "tools/zelprint/rgb_image.h"

namespace zelprint {

// A file that cannot be printed; the text names the reason, without the path.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Images above this many pixels are refused before they are decoded: 300
// million, room for the 200-megapixel files of current phones and cameras
// and for panoramas. JPEG and PNG photos are scaled as they are decoded;
// TIFF, WebP, HEIF and interlaced PNG are held decoded once (3 to 4 bytes a
// pixel) while they are scaled.
inline constexpr unsigned long long kMaxImagePixels = 300'000'000ULL;

struct ReadOptions {
    bool autoOrient = true;
    bool allowDamaged = false;
    std::string sourceProfile;  // the common colour space (--icc SOURCE); empty: sRGB
};

class ImageDecoder;

class ImageFile {
public:
    // Reads the file (or standard input for "-") and its header. Throws ImageError.
    ImageFile(const std::string& path, const ReadOptions& options);
    ~ImageFile();
    ImageFile(ImageFile&&) noexcept;
    ImageFile& operator=(ImageFile&&) noexcept;

    // The size as printed: upright when turned by its orientation.
    unsigned width() const;
    unsigned height() const;

    // Decodes the image onto a medium of width x height. Throws ImageError
    // (a damaged image unless damage is allowed) or FitError.
    Placed place(unsigned width, unsigned height, Fit fit);
    // What was damaged in the last place() (with damage allowed); empty when intact.
    const std::string& damage() const { return damage_; }

private:
    struct Content;  // the file's bytes
    std::unique_ptr<Content> bytes_;
    std::unique_ptr<ImageDecoder> decoder_;
    ReadOptions options_;
    std::string damage_;
};

// The whole image upright in the common colour space, at its own size.
RgbImage loadImage(const std::string& path, const ReadOptions& options = {});

} // namespace zelprint
