// The open profiles of the process, by handle. Handles are serial numbers
// that are never reused, so a handle kept after its profile was closed is
// recognised as closed rather than reaching another profile.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "colorxform.h"
#include "colorxform/profile.h"

namespace colorxform {

class ProfileRegistry {
public:
    using Id = std::uintptr_t;  // 0 is no profile

    // Takes the profile and returns its new handle.
    SDKCMProfile add(std::unique_ptr<Profile> profile);
    // The id of the profile *handle; 0 when handle is null or the profile is
    // not open.
    Id idOf(const SDKCMProfile* handle) const;
    // The open profile with this id, or null.
    const Profile* find(Id id) const;
    // Closes the profile with this id, if open.
    void close(Id id) { profiles_.erase(id); }

private:
    std::map<Id, std::unique_ptr<Profile>> profiles_;
    Id next_ = 1;
};

} // namespace colorxform
