/*
 * Adjusts a caller's RGB image in place. The two entry points first load the settings into the
 * workspace, from a file or from memory, and then share adjustColours. That function validates the
 * image and configures the tone tables. It then runs ICC matching between the two tone passes when
 * matching applies, or otherwise runs both tone passes together, and finishes with the unsharp
 * mask. Every failure writes its code and returns 0.
 */
#include "zelusb/pipeline/colour_adjustment.h"

#include <cstddef>

namespace zel {

namespace {

constexpr std::uint16_t kNoMemory = 1000;
constexpr std::uint16_t kInvalid = 1006;
constexpr std::uint64_t kMaxRowBytes = 65535;

// Lets a failure set the code and return 0 in a single statement.
int fail(std::uint16_t& result, std::uint16_t code) {
    result = code;
    return 0;
}

} // namespace

int adjustColours(const ProfilePaths& profiles, const CallerImage& image, ColourAdjustmentWorkspace& workspace,
                  ColourAdjustmentTables& tables, ColourWorldAccess& world, std::uint16_t& result) {
    const ColourAdjustSettings& s = workspace.settings;
    // The product is widened to 64 bits so that a huge width cannot wrap. Width 21845 gives 65535
    // bytes and passes; 21846 gives 65538 and is refused.
    if (std::uint64_t{image.width} * 3 > kMaxRowBytes) return fail(result, kInvalid);
    // An empty image has no pixels to change, and may come without any; the
    // colour world is still built below, as it stays in force for later pages.
    const std::size_t pixels = std::size_t{image.width} * image.height;
    if (pixels != 0 && !image.rgb) return fail(result, kInvalid);

    // Matching needs the setting on and at least one non-null profile path. Whether a single path
    // suffices is left to the build.
    const bool icc = s.iccOn() && (profiles.source || profiles.destination);
    // The tone tables are configured before either branch, because both branches use them.
    if (s.toneOn()) tables.tone.configure(s);
    if (icc) {
        // The first tone pass runs before matching and the second after it, with matching in
        // between on the same pixels.
        if (s.toneOn()) tables.tone.adjustTone(image.rgb, pixels);
        const std::uint16_t built = world.build(profiles.source, profiles.destination, s.intent);
        // A nonzero build code is passed through unchanged. The image has already had its first
        // tone pass by then.
        if (built != 0) return fail(result, built);
        // An empty image skips the conversion but keeps the world just built. A conversion that
        // fails is reported as 1006.
        if (pixels != 0 && !world.apply(image.rgb, image.width, image.height)) return fail(result, kInvalid);
        if (s.toneOn()) tables.tone.adjustColour(image.rgb, pixels);
    } else if (s.toneOn()) {
        // Nothing runs between the two passes: both go over each pixel in turn.
        tables.tone.adjustBoth(image.rgb, pixels);
    }
    // Images wider than kMaxWidth skip the mask without failing. A false from run is reported as
    // 1000.
    if (s.unsharpOn() && image.width <= UnsharpFilter::kMaxWidth &&
        !workspace.unsharp.run(image.rgb, image.width, image.height, s.unsharpThreshold, s.unsharpPercent))
        return fail(result, kNoMemory);
    result = 0;
    return 1;
}

int adjustColoursFromFile(const char* settingsFile, const ProfilePaths& profiles, const CallerImage& image,
                          ColourAdjustmentWorkspace& workspace, ColourAdjustmentTables& tables,
                          ColourWorldAccess& world, std::uint16_t& result) {
    // The settings are read straight into the workspace, so a failed read still leaves there the
    // fields it stored.
    const std::uint16_t read = readColourAdjustSettings(settingsFile, workspace.settings);
    if (read != 0) return fail(result, read);
    return adjustColours(profiles, image, workspace, tables, world, result);
}

int adjustColoursFromMemory(const std::uint8_t* settingsBytes, const ProfilePaths& profiles,
                            const CallerImage& image, ColourAdjustmentWorkspace& workspace,
                            ColourAdjustmentTables& tables, ColourWorldAccess& world, std::uint16_t& result) {
    // A decode failure also leaves the decoded fields in the workspace.
    const std::uint16_t decoded = decodeColourAdjustSettings(settingsBytes, workspace.settings);
    if (decoded != 0) return fail(result, decoded);
    return adjustColours(profiles, image, workspace, tables, world, result);
}

} // namespace zel
