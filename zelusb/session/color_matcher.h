// The session's colour matching: loads and unloads the binding of
// libcolorxform.so, keeps its colour state, and owns the process-wide colour
// lock. libcolorxform.so has one colour world per process, so every use of it
// from any session runs under that one lock.
#pragma once

#include <memory>
#include <mutex>

#include "zelusb/session/bindings.h"
#include "zelusb/session/file_access.h"

namespace zel {

class ColorMatcher {
public:
    ColorMatcher(ColorMatchBinding& binding, const FileAccess& files);
    ~ColorMatcher();
    ColorMatcher(const ColorMatcher&) = delete;
    ColorMatcher& operator=(const ColorMatcher&) = delete;

    bool load() { return loadBinding(binding_); }

    // Forgets the colour state and unloads the library. The memory blocks are
    // freed (forgetting them would leak); the colour world goes with the
    // library's own state.
    void clear();

    // Tears the colour state down: disposes the colour world when
    // disposeWorld is set and a world is present, frees the two memory
    // blocks, then unloads the library. Runs under the colour lock.
    void unload(bool disposeWorld);

    std::mutex& colourLock() { return *colourLock_; }
    ColorMatchBinding& binding() { return binding_; }

private:
    void freeBlocks();

    ColorMatchBinding& binding_;
    const FileAccess& files_;
    std::shared_ptr<std::mutex> colourLock_;  // shared by every ColorMatcher of the process
};

} // namespace zel
