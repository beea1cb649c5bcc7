/*
 * Wraps a colour library's colour world. configure drops the current world and, given profile
 * paths, builds a new one from them and a table block carrying the output channel tables. build
 * disposes any held world under the lock, limits the intent, opens both profiles with a check of
 * their colour space, creates the world and converts one probe pixel to reject a world that cannot
 * convert. apply then converts rows of pixels through the held world under the same lock, and
 * release lets the world go.
 */
#include "zelusb/pipeline/colour_world.h"

#include <cstring>

namespace zel {

namespace {

constexpr std::uint32_t kRgbSpace = 0x52474220;   // "RGB "
constexpr std::uint32_t kCmykSpace = 0x434D594B;  // "CMYK"

} // namespace

void ColourWorld::fillTableBlock(std::uint8_t block[kTableBlockSize], const ChannelTables& outputTables) {
    // The block holds five 256-byte tables, all set to the identity first. Tables 1 to 3 are then
    // overwritten with the R, G and B output tables, so tables 0 and 4 stay identity.
    for (std::size_t t = 0; t < 5; ++t)
        for (int i = 0; i < 256; ++i) block[t * 256 + i] = static_cast<std::uint8_t>(i);
    for (std::size_t c = 0; c < 3; ++c) std::memcpy(block + (c + 1) * 256, outputTables[c].data(), 256);
}

ResultCode ColourWorld::configure(const char* sourcePath, const char* destinationPath, std::uint16_t intent,
                                  const ChannelTables& outputTables) {
    release();
    // With neither path given, the world stays released and success is returned.
    if (!sourcePath && !destinationPath) return kResultOk;
    setProfilePaths(sourcePath, destinationPath);
    std::uint8_t block[kTableBlockSize];
    fillTableBlock(block, outputTables);
    // Both sides are built as three-channel RGB.
    return build(3, 3, block, intent);
}

void ColourWorld::setProfilePaths(const char* sourcePath, const char* destinationPath) {
    // A null path becomes empty, and buildLocked refuses an empty path with a parameter error. One
    // path alone therefore fails the build.
    sourcePath_ = sourcePath ? sourcePath : "";
    destinationPath_ = destinationPath ? destinationPath : "";
}

ResultCode ColourWorld::build(int inputChannels, int outputChannels, const std::uint8_t* tableBlock,
                              std::uint16_t intent) {
    // Without the library, the call returns before the lock is taken or any world is touched.
    if (!library_.loaded) return kResultNoColourLibrary;
    std::lock_guard<std::mutex> hold(lock_);
    // The old world is disposed before the new one is tried, so a failed build leaves no world
    // held.
    if (world_ != 0) library_.disposeColorWorld(world_);
    world_ = 0;
    bothRgb_ = false;
    // An intent above 2 falls back to 0.
    intent_ = intent <= 2 ? intent : 0;
    return buildLocked(inputChannels, outputChannels, tableBlock);
}

ResultCode ColourWorld::openChecked(const std::string& path, int channels, SDKCMProfile& profile) {
    profile = nullptr;
    // A nonzero status and a null profile both count as a file error.
    if (library_.openProfile(path.c_str(), &profile) != 0 || !profile) return kResultFileError;
    SDKCMProfileHeader header{};
    library_.getProfileHeader(&profile, &header);
    // Three channels need an RGB profile and four a CMYK one. A mismatched profile is closed again
    // before the parameter error is returned.
    const bool fits = (channels == 3 && header.colour_space == kRgbSpace) ||
                      (channels == 4 && header.colour_space == kCmykSpace);
    if (!fits) {
        library_.closeProfile(&profile);
        return kResultParameterError;
    }
    return kResultOk;
}

ResultCode ColourWorld::buildLocked(int inputChannels, int outputChannels, const std::uint8_t* tableBlock) {
    if (sourcePath_.empty() || destinationPath_.empty()) return kResultParameterError;
    SDKCMProfile source = nullptr;
    SDKCMProfile destination = nullptr;
    if (ResultCode code = openChecked(sourcePath_, inputChannels, source); code != kResultOk) return code;
    if (ResultCode code = openChecked(destinationPath_, outputChannels, destination); code != kResultOk) {
        // The source profile opened above is closed when the destination fails, so neither stays
        // open.
        library_.closeProfile(&source);
        return code;
    }
    bothRgb_ = inputChannels == 3 && outputChannels == 3;
    const int world = library_.createColorWorld(intent_, &source, 0, &destination,
                                                 const_cast<std::uint8_t*>(tableBlock));
    // Both profiles are closed whether or not creation succeeded.
    library_.closeProfile(&source);
    library_.closeProfile(&destination);
    if (world == 0) return kResultNoMemory;
    // The library hands out a world even when it could not use a profile or
    // build the transform, and would then leave every page unconverted. One
    // pixel converted now tells: such a world is disposed and reported, so a
    // page never prints silently without the colour matching asked for.
    std::uint8_t pixel[3] = {0, 0, 0};
    // The probe is one 3-byte pixel in a 3-byte row, converted in place.
    const SDKCMPixelMap probe{1, 1, 3, 3, pixel};
    SDKCMPixelMap probeOut{1, 1, 3, 3, pixel};
    const int status = library_.matchPixelMap(world, &probe, &probeOut);
    if (status != SDKCM_OK) {
        library_.disposeColorWorld(world);
        // A failure on either profile maps to a file error; every other failure status maps to no
        // memory.
        return status == SDKCM_SOURCE_FAILED || status == SDKCM_DESTINATION_FAILED ? kResultFileError
                                                                                   : kResultNoMemory;
    }
    world_ = world;
    return kResultOk;
}

// With dispose false, the handle is forgotten without the library disposing it.
void ColourWorld::release(bool dispose) {
    if (!library_.loaded) return;
    std::lock_guard<std::mutex> hold(lock_);
    if (world_ != 0 && dispose) library_.disposeColorWorld(world_);
    world_ = 0;
}

bool ColourWorld::apply(std::uint8_t* pixels, std::uint32_t width, std::uint32_t rows) {
    if (!present()) return false;
    std::lock_guard<std::mutex> hold(lock_);
    // The component counts are asked of the held world on each call.
    const auto in = static_cast<std::uint32_t>(library_.getNumsOfInPixComp(world_));
    const auto out = static_cast<std::uint32_t>(library_.getNumsOfOutPixComp(world_));
    // The rows hold 3-byte pixels; a world that reads or writes 4-byte
    // pixels would run past them, so it is refused and the rows stay as
    // they are.
    if (in == 4 || out == 4) return false;
    // Each row spans width times the component count, and source and destination share the
    // caller's buffer. Width 100 at 3 components gives 300-byte rows converted in place.
    const SDKCMPixelMap source{width, rows, in, width * in, pixels};
    SDKCMPixelMap destination{width, rows, out, width * out, pixels};
    // Only a library status of 0 counts as converted.
    return library_.matchPixelMap(world_, &source, &destination) == 0;
}

} // namespace zel
