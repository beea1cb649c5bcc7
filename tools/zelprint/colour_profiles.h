// The colour space an image's pixels are in, and bringing them into the
// common space the sheet is printed from (sRGB, or the source profile given
// with --icc) with LittleCMS. Each image carries its own: a panel sheet can
// hold an Adobe RGB photo beside an sRGB one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelprint {

struct ColourSource {
    // Untagged: the pixels are taken to be in the common space as they are.
    enum class Kind { Untagged, Srgb, Profile } kind = Kind::Untagged;
    std::vector<std::uint8_t> profile;  // an ICC profile, for Kind::Profile

    static ColourSource fromProfile(std::vector<std::uint8_t> icc);
};

// The space of a cICP chunk or a HEIF nclx box (ITU-T H.273 code points):
// sRGB for sRGB's own, a made profile for other primaries (BT.709, BT.2020,
// Display P3) and transfer functions (sRGB, BT.709, linear, gamma 2.2, 2.8);
// untagged for what cannot be printed as such (PQ, HLG).
ColourSource cicpSource(unsigned primaries, unsigned transfer);
// PNG's gAMA (gamma x 100000 of the encoding) with cHRM's chromaticities
// (white x,y then red, green, blue; null: sRGB's). A gAMA of 1/2.2 without
// cHRM is what sRGB encoders write and is taken as sRGB.
ColourSource gammaSource(unsigned gammaX100000, const double* chromaticities);

// A LittleCMS transform from an image's space into the common one. Empty
// (no work) when the pixels are already there.
class ColourConversion {
public:
    // RGB pixels of `source` into `commonProfile` (an ICC file; empty: sRGB).
    static ColourConversion rgb(const ColourSource& source, const std::string& commonProfile);
    // CMYK samples (`inverted`: 255 is no ink, as in Adobe CMYK JPEGs)
    // through `source`'s CMYK profile, or the system's default CMYK profile
    // when it has none. Throws ImageError when there is no profile.
    static ColourConversion cmyk(const ColourSource& source, bool inverted, const std::string& commonProfile);

    ColourConversion() = default;
    ColourConversion(ColourConversion&&) noexcept = default;
    ColourConversion& operator=(ColourConversion&&) noexcept = default;
    ~ColourConversion();

    explicit operator bool() const { return transform_ != nullptr; }
    // `pixels` pixels from `in` (3 or 4 bytes each) to R,G,B at `out` (may be `in` for RGB).
    void apply(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) const;

private:
    struct Free {
        void operator()(void* transform) const;
    };
    std::unique_ptr<void, Free> transform_;
};

// The default CMYK profile (Debian's ghostscript profiles, libgs-common).
inline constexpr const char* kDefaultCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

} // namespace zelprint
