// The library's process-wide state: the LittleCMS context, the open
// profiles, the one colour world and its status. One object of this class
// lives from the loading of libcolorxform.so to its unloading; its
// destruction releases everything (transform, profiles, context).
#pragma once

#include <lcms2.h>

#include <memory>

#include "colorxform.h"
#include "colorxform/first_curves_memo.h"
#include "colorxform/pixel_converter.h"
#include "colorxform/profile_registry.h"

namespace colorxform {

class ColourLibrary {
public:
    ColourLibrary();
    ~ColourLibrary();
    ColourLibrary(const ColourLibrary&) = delete;
    ColourLibrary& operator=(const ColourLibrary&) = delete;

    int openProfile(const char* path, SDKCMProfile* handle);
    void closeProfile(const SDKCMProfile* handle);
    void profileHeader(const SDKCMProfile* handle, void* header128) const;

    void createWorld(const SDKCMProfile* source, const SDKCMProfile* destination);
    void disposeWorld();
    int matchPixels(const SDKCMPixelMap* source, const SDKCMPixelMap* destination);
    int matchPlanes(const SDKCMPlaneMap* source, const SDKCMPlaneMap* destination);
    int inputChannels() const { return worldChannels(worldSource_); }
    int outputChannels() const { return worldChannels(worldDestination_); }

private:
    int worldChannels(ProfileRegistry::Id id) const;
    bool holdsInWorld(ProfileRegistry::Id id) const {
        return worldPresent_ && id != 0 && (id == worldSource_ || id == worldDestination_);
    }
    // The status to return instead of converting, or 0 when the world can convert.
    int refusal() const;
    // Ends the converter, keeping its grid's memory.
    void endConverter();

    OptimisedPipeline lastPipeline_;  // the context's user data
    cmsContext context_;
    ProfileRegistry profiles_;
    int status_ = SDKCM_OK;
    bool worldPresent_ = false;
    ProfileRegistry::Id worldSource_ = 0;       // profiles the world holds (0: none usable)
    ProfileRegistry::Id worldDestination_ = 0;
    std::unique_ptr<PixelConverter> converter_;  // present when the build succeeded
    // The grid memory of the world before, for the next (its colours forgotten).
    std::unique_ptr<ColourGrid> spareGrid_;
};

} // namespace colorxform
