// The session's colour matching: loads and unloads the binding of
// libcolorxform.so and owns the process-wide colour lock. libcolorxform.so
// has one colour world per process, so every use of it from any session runs
// under that one lock. The colour world itself belongs to the session's image
// pipeline, which takes this lock for every call into the library.
#pragma once

#include <memory>
#include <mutex>

#include "zelusb/session/bindings.h"

namespace zel {

class ColorMatcher {
public:
    explicit ColorMatcher(ColorMatchBinding& binding);
    ~ColorMatcher();
    ColorMatcher(const ColorMatcher&) = delete;
    ColorMatcher& operator=(const ColorMatcher&) = delete;

    bool load() { return loadBinding(binding_); }

    // Unloads the library; the colour world goes with the library's own state.
    void clear() { binding_ = ColorMatchBinding{}; }

    // Unloads the library under the colour lock (the session's colour world
    // is released before).
    void unload();

    std::mutex& colourLock() { return *colourLock_; }
    ColorMatchBinding& binding() { return binding_; }

private:
    ColorMatchBinding& binding_;
    std::shared_ptr<std::mutex> colourLock_;  // shared by every ColorMatcher of the process
};

} // namespace zel
