#include "colorxform/profile.h"

#include <new>
#include <optional>

#include "colorxform/colour_space.h"
#include "colorxform/profile_file.h"

namespace colorxform {

namespace {

// Whether LittleCMS reads every tag of the profile. It reads tags only when
// they are needed, so a corrupt table would otherwise open fine and fail
// the first transform; read now, the tags stay in memory.
bool readsEveryTag(cmsHPROFILE handle) {
    const cmsInt32Number count = cmsGetTagCount(handle);
    for (cmsInt32Number t = 0; t < count; ++t)
        if (!cmsReadTag(handle, cmsGetTagSignature(handle, static_cast<cmsUInt32Number>(t)))) return false;
    return count >= 0;
}

} // namespace

std::unique_ptr<Profile> Profile::open(cmsContext context, const char* path) {
    const std::optional<SDKCMProfileHeader> header = readProfileFile(path);
    if (!header) return nullptr;
    // LittleCMS checks the header and the tag directory and keeps the file open.
    cmsHPROFILE handle = cmsOpenProfileFromFileTHR(context, path, "r");
    if (!handle) return nullptr;
    std::unique_ptr<Profile> profile(new (std::nothrow) Profile(handle, *header));
    if (!profile) cmsCloseProfile(handle);
    if (!profile || !readsEveryTag(handle)) return nullptr;
    return profile;
}

Profile::~Profile() { cmsCloseProfile(handle_); }

unsigned Profile::channels() const { return channelsOf(colourSpace()); }

bool Profile::hasUsableChannels() const {
    const unsigned n = channels();
    return n >= 1 && n <= kMaxChannels && cmsGetDeviceClass(handle_) != cmsSigNamedColorClass;
}

bool Profile::usableAsSource() const {
    return hasUsableChannels() && cmsIsIntentSupported(handle_, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT);
}

bool Profile::usableAsDestination() const {
    return hasUsableChannels() && cmsGetDeviceClass(handle_) != cmsSigLinkClass &&
           cmsIsIntentSupported(handle_, INTENT_PERCEPTUAL, LCMS_USED_AS_OUTPUT);
}

} // namespace colorxform
