// One open ICC profile: the LittleCMS profile attached to its file, and the
// file's header in host byte order.
#pragma once

#include <lcms2.h>

#include <memory>

#include "colorxform.h"
#include "colorxform/colour_space.h"

namespace colorxform {

class Profile {
public:
    // Opens the file for reading and reads every tag; null when it cannot be
    // opened or read, is not an ICC profile, was cut short (a tag runs past
    // its end), or has a tag LittleCMS cannot read (a corrupt table).
    static std::unique_ptr<Profile> open(cmsContext context, const char* path);
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    cmsHPROFILE handle() const { return handle_; }
    const SDKCMProfileHeader& header() const { return header_; }
    // The colour space of the header (the one LittleCMS reads too).
    SpaceSignature colourSpace() const { return header_.colour_space; }
    // Channels of the colour space, 0 when LittleCMS does not know it.
    unsigned channels() const;

    // Whether the profile can start a transform with the perceptual intent:
    // a colour space of 1 to 4 channels, not a named-colour profile, and the
    // tags for the device-to-connection direction.
    bool usableAsSource() const;
    // The same for the end of a transform; device links cannot end one.
    bool usableAsDestination() const;

private:
    Profile(cmsHPROFILE handle, const SDKCMProfileHeader& header) : handle_(handle), header_(header) {}
    bool hasUsableChannels() const;

    cmsHPROFILE handle_;
    SDKCMProfileHeader header_;
};

} // namespace colorxform
