// The ICC colour world of a session: built from a source and a destination
// profile, released, and applied to pixel rows, through the entry points of
// the colour-matching library. That library holds one colour world for the
// whole process, so every call into it runs under the process-wide colour
// lock, which the owner passes in.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "colorxform.h"
#include "zelusb/pipeline/channel_tables.h"
#include "zelusb/pipeline/pipeline_results.h"

namespace zel {

// The library's entry points this component calls, as the session resolved
// them (or a test double). `loaded` is false when the library is not bound.
struct ColourEntryPoints {
    bool loaded = false;
    decltype(&SDKCMOpenProfile) openProfile = nullptr;
    decltype(&SDKCMCloseProfile) closeProfile = nullptr;
    decltype(&SDKCMGetProfileHeader) getProfileHeader = nullptr;
    decltype(&SDKCMCreateColorWorld) createColorWorld = nullptr;
    decltype(&SDKCMDisposeColorWorld) disposeColorWorld = nullptr;
    decltype(&SDKCMGetNumsOfInPixComp) getNumsOfInPixComp = nullptr;
    decltype(&SDKCMGetNumsOfOutPixComp) getNumsOfOutPixComp = nullptr;
    decltype(&SDKCMMatchPixelMap) matchPixelMap = nullptr;
};

class ColourWorld {
public:
    // Size of the table block handed to the library with a build.
    static constexpr std::size_t kTableBlockSize = 1280;

    ColourWorld(const ColourEntryPoints& library, std::mutex& colourLock) : library_(library), lock_(colourLock) {}
    ColourWorld(const ColourWorld&) = delete;
    ColourWorld& operator=(const ColourWorld&) = delete;

    // The profile part of setting the colour tables: releases the current
    // world; with both paths null that is all (0). Otherwise stores the paths
    // (null as empty) and builds a world for 3 input and 3 output channels
    // with a table block carrying the output tables. Returns the build's code.
    ResultCode configure(const char* sourcePath, const char* destinationPath, std::uint16_t intent,
                         const ChannelTables& outputTables);

    // Stores the profile paths for the next build (null as empty).
    void setProfilePaths(const char* sourcePath, const char* destinationPath);

    // Builds the world from the stored paths. Any existing world is disposed
    // first. Codes: 1003 library not bound, 1006 a path empty or a colour
    // space that does not fit the channel count ("RGB " for 3, "CMYK" for 4),
    // 1005 a profile that cannot be opened or that the library cannot use in
    // the transform, 1000 no world returned or no transform built, else 0.
    ResultCode build(int inputChannels, int outputChannels, const std::uint8_t* tableBlock, std::uint16_t intent);

    // Forgets the world; `dispose` says whether to dispose it in the library
    // too (false while all sessions tear down at once and another one does).
    void release(bool dispose = true);

    // Converts `rows` rows of `width` pixels in place. True when the library
    // reported success; false (pixels unchanged) without a library or world.
    bool apply(std::uint8_t* pixels, std::uint32_t width, std::uint32_t rows);

    bool present() const { return library_.loaded && world_ != 0; }
    bool bothRgb() const { return bothRgb_; }
    std::uint16_t intent() const { return intent_; }

    // Five 256-byte identity tables; the second to fourth carry the output
    // tables for R, G and B.
    static void fillTableBlock(std::uint8_t block[kTableBlockSize], const ChannelTables& outputTables);

private:
    ResultCode buildLocked(int inputChannels, int outputChannels, const std::uint8_t* tableBlock);
    ResultCode openChecked(const std::string& path, int channels, SDKCMProfile& profile);

    const ColourEntryPoints& library_;
    std::mutex& lock_;
    std::string sourcePath_;
    std::string destinationPath_;
    int world_ = 0;
    bool bothRgb_ = false;
    std::uint16_t intent_ = 0;
};

} // namespace zel
