// Loads and unloads the session's binding of libimagefx.so, the thermal-head
// image engine.
#pragma once

#include "zelusb/session/bindings.h"

namespace zel {

class ImageEffectsOwner {
public:
    explicit ImageEffectsOwner(ImageFxBinding& binding) : binding_(binding) {}
    bool load() { return loadBinding(binding_); }
    void unload() { unloadBinding(binding_); }
    ImageFxBinding& binding() { return binding_; }

private:
    ImageFxBinding& binding_;
};

} // namespace zel
