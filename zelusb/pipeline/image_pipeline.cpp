#include "zelusb/pipeline/image_pipeline.h"

#include "zelusb/session/colour_lock.h"

namespace zel {

namespace {

// The colour library's entry points the colour world calls, as the binding
// holds them now.
ColourEntryPoints colourEntryPoints(const ColourMatchBinding& b) {
    ColourEntryPoints e;
    e.loaded = b.loaded;
    e.openProfile = b.openProfile;
    e.closeProfile = b.closeProfile;
    e.getProfileHeader = b.getProfileHeader;
    e.createColorWorld = b.createColorWorld;
    e.disposeColorWorld = b.disposeColorWorld;
    e.getNumsOfInPixComp = b.getNumsOfInPixComp;
    e.getNumsOfOutPixComp = b.getNumsOfOutPixComp;
    e.matchPixelMap = b.matchPixelMap;
    return e;
}

} // namespace

ImagePipeline::ImagePipeline(const ColourMatchBinding& colour)
    : colour_(colour), colourLock_(sharedColourLock()), world_(entryPoints_, *colourLock_) {}

ColourWorld& ImagePipeline::world() {
    // Under the colour lock: an open by another thread may be reloading the
    // binding right now.
    std::lock_guard<std::mutex> hold(*colourLock_);
    entryPoints_ = colourEntryPoints(colour_);
    return world_;
}

std::uint16_t ImagePipeline::build(const char* sourceProfile, const char* destinationProfile, int intent) {
    ColourWorld& w = world();
    w.setProfilePaths(sourceProfile, destinationProfile);
    std::uint8_t block[ColourWorld::kTableBlockSize];
    ColourWorld::fillTableBlock(block, output);
    return w.build(3, 3, block, static_cast<std::uint16_t>(intent));
}

bool ImagePipeline::apply(std::uint8_t* rgb, std::uint32_t width, std::uint32_t height) {
    return world().apply(rgb, width, height);
}

} // namespace zel
