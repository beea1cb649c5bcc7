/*
 * Stores each profile under the next value of a counter that only grows, handed out cast to
 * SDKCMProfile; idOf casts it back and gives 0 for ids no longer in the map.
 */
#include "colorxform/profile_registry.h"

namespace colorxform {

SDKCMProfile ProfileRegistry::add(std::unique_ptr<Profile> profile) {
    const Id id = next_;
    profiles_.emplace(id, std::move(profile));
    ++next_;
    return reinterpret_cast<SDKCMProfile>(id);
}

ProfileRegistry::Id ProfileRegistry::idOf(const SDKCMProfile* handle) const {
    if (!handle) return 0;
    const Id id = reinterpret_cast<Id>(*handle);
    return profiles_.count(id) ? id : 0;
}

const Profile* ProfileRegistry::find(Id id) const {
    const auto it = profiles_.find(id);
    return it == profiles_.end() ? nullptr : it->second.get();
}

} // namespace colorxform
