/*
 * Implements ColourLibrary. Profiles are opened into a ProfileRegistry, and createWorld() ties a
 * source and a destination profile to one PixelConverter built on the library's LittleCMS context.
 * The world's profiles stay open until the world is replaced or disposed, so closing them earlier
 * is put off. status_ records why a build failed, and matchPixels() and matchPlanes() consult it
 * through refusal() before converting. The converter's ColourGrid passes to the next world through
 * spareGrid_.
 */
#include "colorxform/colour_library.h"

#include <cstring>
#include <string>

#include "colorxform/first_curves_memo.h"
#include "colorxform/linear_tables.h"
#include "platform/diagnostics.h"

namespace colorxform {

// lastPipeline_ is declared before context_, so it already exists when its address is given to the
// context as user data.
ColourLibrary::ColourLibrary() : context_(cmsCreateContext(linearTablesPlugin(), &lastPipeline_)) {
    // Every table linear; the memo plug-in only on the LittleCMS release it fits.
    if (void* memo = firstCurvesMemoPlugin(); memo && context_) cmsPluginTHR(context_, memo);
    // LittleCMS's messages go to the diagnostics channel (ZELUSB_DEBUG), and
    // nowhere when it is off.
    cmsSetLogErrorHandlerTHR(context_, [](cmsContext, cmsUInt32Number code, const char* text) {
        // A captureless lambda, so it converts to the plain function pointer LittleCMS takes; the
        // level is checked on each message.
        if (zel::platform::diagnosticsOn(zel::platform::DiagnosticsLevel::Errors))
            zel::platform::emitDiagnostics("colour matching", "LittleCMS",
                                           "error " + std::to_string(code) + ": " + (text ? text : ""));
    });
}

ColourLibrary::~ColourLibrary() {
    // The converter and the world's profiles go first, while the context they were built on still
    // exists.
    disposeWorld();
    profiles_ = ProfileRegistry{};  // profiles close before their context goes
    // context_ is null when cmsCreateContext failed.
    if (context_) cmsDeleteContext(context_);
}

int ColourLibrary::openProfile(const char* path, SDKCMProfile* handle) {
    // On any failure -1 is returned and *handle is not written.
    if (!path || !handle) return -1;
    std::unique_ptr<Profile> profile = Profile::open(context_, path);
    if (!profile) return -1;
    *handle = profiles_.add(std::move(profile));
    return 0;
}

void ColourLibrary::closeProfile(const SDKCMProfile* handle) {
    const ProfileRegistry::Id id = profiles_.idOf(handle);
    // A profile the current world holds stays open; disposeWorld() or the next createWorld()
    // closes it.
    if (!holdsInWorld(id)) profiles_.close(id);
}

void ColourLibrary::profileHeader(const SDKCMProfile* handle, void* header128) const {
    const Profile* profile = profiles_.find(profiles_.idOf(handle));
    // An unknown handle or a null buffer leaves header128 untouched.
    if (profile && header128) std::memcpy(header128, &profile->header(), sizeof(SDKCMProfileHeader));
}

void ColourLibrary::createWorld(const SDKCMProfile* source, const SDKCMProfile* destination) {
    const ProfileRegistry::Id sourceId = profiles_.idOf(source);
    const ProfileRegistry::Id destinationId = profiles_.idOf(destination);
    // The world built before goes; its profiles too, unless the new one takes them over.
    endConverter();
    if (worldPresent_) {
        // E.g. old world A to B, new world B to C: A is closed, B stays open.
        for (ProfileRegistry::Id id : {worldSource_, worldDestination_})
            if (id != sourceId && id != destinationId) profiles_.close(id);
    }
    // The world counts as present even when a profile is missing or unusable, so its ids are still
    // closed later; status_ carries the failure.
    worldPresent_ = true;
    worldSource_ = sourceId;
    worldDestination_ = destinationId;

    const Profile* s = profiles_.find(sourceId);
    const Profile* d = profiles_.find(destinationId);
    if (!s || !s->usableAsSource())
        status_ = SDKCM_SOURCE_FAILED;
    else if (!d || !d->usableAsDestination())
        status_ = SDKCM_DESTINATION_FAILED;
    else {
        // The grid kept from the world before is handed over, leaving spareGrid_ moved-from.
        converter_ = PixelConverter::create(context_, *s, *d, std::move(spareGrid_));
        status_ = converter_ ? SDKCM_OK : SDKCM_TRANSFORM_FAILED;
    }
}

void ColourLibrary::endConverter() {
    // The grid is taken back before the converter is destroyed, so its memory survives for the
    // next world.
    if (converter_) spareGrid_ = converter_->releaseGrid();
    converter_.reset();
}

void ColourLibrary::disposeWorld() {
    endConverter();
    // A second call finds no world and does nothing more.
    if (!worldPresent_) return;
    profiles_.close(worldSource_);
    profiles_.close(worldDestination_);
    worldPresent_ = false;
    // With the ids zeroed, holdsInWorld() and worldChannels() report nothing.
    worldSource_ = worldDestination_ = 0;
}

int ColourLibrary::worldChannels(ProfileRegistry::Id id) const {
    const Profile* profile = worldPresent_ ? profiles_.find(id) : nullptr;
    return profile ? static_cast<int>(profile->channels()) : 0;
}

int ColourLibrary::refusal() const {
    // A profile failure is reported before TRANSFORM_FAILED. With status OK and no converter
    // (before any world, or after disposal), conversion is refused.
    if (status_ != SDKCM_OK) return status_;
    return converter_ ? SDKCM_OK : SDKCM_TRANSFORM_FAILED;
}

int ColourLibrary::matchPixels(const SDKCMPixelMap* source, const SDKCMPixelMap* destination) {
    if (const int refused = refusal()) return refused;
    if (!source || !destination) return SDKCM_MISSING_DATA;
    // An empty map succeeds before the data pointers are checked.
    if (source->width == 0 || source->rows == 0) return SDKCM_OK;
    if (!source->data || !destination->data) return SDKCM_MISSING_DATA;
    converter_->convertPixels(*source, *destination);
    return SDKCM_OK;
}

int ColourLibrary::matchPlanes(const SDKCMPlaneMap* source, const SDKCMPlaneMap* destination) {
    if (const int refused = refusal()) return refused;
    if (!source || !destination) return SDKCM_MISSING_DATA;
    // Plane counts must equal the world's channel counts exactly.
    if (static_cast<int>(source->components) != inputChannels()) return SDKCM_SOURCE_COMPONENTS;
    if (static_cast<int>(destination->components) != outputChannels()) return SDKCM_DESTINATION_COMPONENTS;
    // Counted in size_t, e.g. 4000 x 3000 gives 12,000,000 values per plane.
    const std::size_t count = std::size_t{source->width} * source->rows;
    if (count == 0) return SDKCM_OK;
    for (unsigned c = 0; c < source->components; ++c)
        if (!source->planes[c]) return SDKCM_MISSING_DATA;
    for (unsigned c = 0; c < destination->components; ++c)
        if (!destination->planes[c]) return SDKCM_MISSING_DATA;
    converter_->convertPlanes(source->planes, source->components, destination->planes, destination->components,
                              count);
    return SDKCM_OK;
}

} // namespace colorxform
