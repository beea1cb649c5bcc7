/*
 * Decodes the 16-byte colour adjustment block either from the caller's memory or from a file. A
 * table pairs each field's end offset with a store lambda, so both paths write only the fields
 * that lie wholly within the bytes available. A short file therefore still fills its leading
 * fields. The memory path then checks the format mark and every range, while the file path checks
 * only the first byte against the mark.
 */
#include "zelusb/pipeline/colour_adjust_settings.h"

#include <cstdio>
#include <initializer_list>

namespace zel {

namespace {

constexpr std::uint16_t kOk = 0;
constexpr std::uint16_t kCannotRead = 1005;
constexpr std::uint16_t kInvalid = 1006;

// Stores the fields that lie wholly within the first `count` bytes.
void storeFields(const std::uint8_t* bytes, std::size_t count, ColourAdjustSettings& settings) {
    // A field is stored only when end <= count. With 14 bytes read, everything through the unsharp
    // switch (end 13) is stored, but the two-byte amount (end 15) and the threshold are not.
    struct Field {
        std::size_t end;  // one past the field's last byte
        void (*store)(const std::uint8_t*, ColourAdjustSettings&);
    };
    static constexpr Field kFields[] = {
        {1, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.formatMark = b[0]; }},
        {2, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.iccMatching = b[1]; }},
        {3, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.intent = b[2]; }},
        {4, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.toneAdjustment = b[3]; }},
        {6, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.gamma100 = std::uint16_t(b[4] << 8 | b[5]); }},
        {7, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.brightness = std::int8_t(b[6]); }},
        {8, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.contrast = std::int8_t(b[7]); }},
        {9, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.saturation = std::int8_t(b[8]); }},
        {10, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.redGamma = std::int8_t(b[9]); }},
        {11, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.greenGamma = std::int8_t(b[10]); }},
        {12, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.blueGamma = std::int8_t(b[11]); }},
        {13, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.unsharpMask = b[12]; }},
        {15, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.unsharpPercent = std::uint16_t(b[13] << 8 | b[14]); }},
        {16, [](const std::uint8_t* b, ColourAdjustSettings& s) { s.unsharpThreshold = b[15]; }},
    };
    for (const Field& f : kFields)
        if (f.end <= count) f.store(bytes, settings);
}

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

bool fieldsInRange(const ColourAdjustSettings& s) {
    // The six signed steps are promoted to int, so each one is compared as a negative or positive
    // number.
    for (int step : {s.brightness, s.contrast, s.saturation, s.redGamma, s.greenGamma, s.blueGamma})
        if (!inRange(step, -20, 20)) return false;
    // The threshold is unsigned, so only its upper bound needs a test.
    return inRange(s.gamma100, 30, 300) && inRange(s.unsharpPercent, 25, 325) && s.unsharpThreshold <= 20;
}

} // namespace

std::uint16_t decodeColourAdjustSettings(const std::uint8_t* bytes, ColourAdjustSettings& settings) {
    // A null pointer is refused before any field of settings is written.
    if (!bytes) return kInvalid;
    // The memory is taken to hold all 16 bytes, so every field is stored before the checks. A
    // failed check leaves them all written.
    storeFields(bytes, ColourAdjustSettings::kSize, settings);
    if (settings.formatMark != ColourAdjustSettings::kFormatMark || !fieldsInRange(settings)) return kInvalid;
    return kOk;
}

std::uint16_t readColourAdjustSettings(const char* path, ColourAdjustSettings& settings) {
    // A null path is treated exactly like a file that cannot be opened.
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return kCannotRead;
    std::uint8_t bytes[ColourAdjustSettings::kSize];
    // fread may return fewer than 16 bytes for a short file. An empty file gives 0 and is rejected
    // just below.
    const std::size_t count = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (count == 0) return kCannotRead;
    // The mark is tested before anything is stored, so a wrong first byte writes only formatMark
    // and returns 1006.
    if (bytes[0] != ColourAdjustSettings::kFormatMark) {
        settings.formatMark = bytes[0];
        return kInvalid;
    }
    storeFields(bytes, count, settings);
    // A short file keeps its complete fields in settings but still reports 1005.
    return count == ColourAdjustSettings::kSize ? kOk : kCannotRead;
}

} // namespace zel
