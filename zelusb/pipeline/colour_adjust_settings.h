// The 16-byte settings block of the colour adjustment of a caller's image,
// read from a file (no range checks) or from the caller's memory (every field
// range-checked). Multi-byte fields are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

struct ColourAdjustSettings {
    static constexpr std::size_t kSize = 16;
    static constexpr std::uint8_t kFormatMark = 0x10;

    std::uint8_t formatMark = 0;      // byte 0
    std::uint8_t iccMatching = 0;     // byte 1, on when 1
    std::uint8_t intent = 0;          // byte 2, rendering intent of the ICC step
    std::uint8_t toneAdjustment = 0;  // byte 3, on when 1
    std::uint16_t gamma100 = 0;       // bytes 4-5, gamma x 100
    std::int8_t brightness = 0;       // byte 6
    std::int8_t contrast = 0;         // byte 7
    std::int8_t saturation = 0;       // byte 8, 0 = no change
    std::int8_t redGamma = 0;         // byte 9
    std::int8_t greenGamma = 0;       // byte 10
    std::int8_t blueGamma = 0;        // byte 11
    std::uint8_t unsharpMask = 0;     // byte 12, on when 1
    std::uint16_t unsharpPercent = 0; // bytes 13-14, amount in percent
    std::uint8_t unsharpThreshold = 0;// byte 15

    bool iccOn() const { return iccMatching == 1; }
    bool toneOn() const { return toneAdjustment == 1; }
    bool unsharpOn() const { return unsharpMask == 1; }
};

// Copies the 16 bytes at `bytes` into `settings` and checks them: result 0,
// or 1006 when `bytes` is null, the format mark is not 16 or a field is out of
// its range (gamma 30..300, the six steps -20..20, amount 25..325 percent,
// threshold 0..20). The fields stay written when the check fails.
std::uint16_t decodeColourAdjustSettings(const std::uint8_t* bytes, ColourAdjustSettings& settings);

// Reads the settings file at `path` into `settings`, without range checks.
// Result 0; 1005 when the file cannot be opened or holds fewer than 16 bytes
// (the fields it holds completely stay written); 1006 when its first byte is
// not the format mark. The file is closed on every path.
std::uint16_t readColourAdjustSettings(const char* path, ColourAdjustSettings& settings);

} // namespace zel
