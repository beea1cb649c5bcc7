// A private copy of libzelusb.so with a chosen set of sibling libraries (real
// ones or test doubles) in a temporary directory, loaded by path. zelusb finds
// its siblings there by file name, as it does after installation.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zel::test {

class LibrarySet {
public:
    // siblings: paths relative to the test doubles directory
    // ("usbport-listed/libusbport.so") or absolute paths.
    explicit LibrarySet(const std::vector<std::string>& siblings);
    ~LibrarySet();

    template <class Fn>
    Fn* fn(const char* name) const {
        void* address = dlsym(handle_, name);
        if (!address) throw std::runtime_error(std::string("missing export ") + name);
        return reinterpret_cast<Fn*>(address);
    }

    // Puts a sibling under another file name (a versioned one, as the
    // run-time package installs them); before zelusb_open, which loads them.
    void addSibling(const std::string& sibling, const std::string& fileName);

    // Keeps a sibling loaded for the life of the set, so that its state (a
    // double's call counts) survives zelusb unloading it.
    void pin(const std::string& file);

    // Calls counted by a test double loaded from this set (zeltest_calls).
    int callsOf(const std::string& doubleFile, const char* function) const;

    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    void* handle_ = nullptr;
    std::vector<void*> pinned_;
};

// Threads of this process right now.
int threadCount();

// libzelusb.so's real sibling libraries, as built.
std::vector<std::string> realSiblings();

} // namespace zel::test
