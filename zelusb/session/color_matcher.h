// The session's colour matching: loads and unloads the binding of
// libcolorxform.so. The colour world built with it, and the process-wide
// colour lock every call into the library runs under, belong to the session's
// image pipeline.
#pragma once

#include "zelusb/session/bindings.h"

namespace zel {

class ColorMatcher {
public:
    explicit ColorMatcher(ColorMatchBinding& binding) : binding_(binding) {}
    ColorMatcher(const ColorMatcher&) = delete;
    ColorMatcher& operator=(const ColorMatcher&) = delete;

    bool load() { return loadBinding(binding_); }

    // Unloads the library; the colour world goes with the library's own state.
    void clear() { binding_ = ColorMatchBinding{}; }

    // Unloads the library (the session's colour world is released before).
    void unload() { unloadBinding(binding_); }

    ColorMatchBinding& binding() { return binding_; }

private:
    ColorMatchBinding& binding_;
};

} // namespace zel
