#include "colorxform/profile.h"

#include <cstdio>

#include "colorxform/colour_space.h"
#include "colorxform/profile_header.h"

namespace colorxform {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The first 128 bytes of the file; false when it is shorter or unreadable.
bool readHeader(const char* path, unsigned char (&raw)[kHeaderSize]) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    return file && std::fread(raw, 1, kHeaderSize, file.get()) == kHeaderSize;
}

} // namespace

std::unique_ptr<Profile> Profile::open(cmsContext context, const char* path) {
    unsigned char raw[kHeaderSize];
    if (!readHeader(path, raw)) return nullptr;
    // LittleCMS checks the header and the tag directory; it keeps the file
    // open and reads tags when they are needed.
    cmsHPROFILE handle = cmsOpenProfileFromFileTHR(context, path, "r");
    if (!handle) return nullptr;
    return std::unique_ptr<Profile>(new Profile(handle, decodeProfileHeader(raw)));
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
