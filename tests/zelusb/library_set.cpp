/*
 * Builds a private copy of libzelusb.so together with its sibling libraries in the set's own
 * directory, then loads it by path. Siblings are copied under a file name before zelusb_open loads
 * them. pin and callsOf reopen files from that same directory, so they reach the objects zelusb
 * itself loaded.
 */
#include "library_set.h"

#include <dirent.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace zel::test {

namespace {

// A relative name is taken under ZELUSB_TEST_DOUBLES_DIR: "usbport-listed/libusbport.so" becomes
// that directory's usbport-listed/libusbport.so and is copied in as libusbport.so. Absolute paths,
// such as those from realSiblings, are used as they stand.
fs::path siblingPath(const std::string& sibling) {
    return fs::path(sibling).is_absolute() ? fs::path(sibling) : fs::path(ZELUSB_TEST_DOUBLES_DIR) / sibling;
}

} // namespace

LibrarySet::LibrarySet(const std::vector<std::string>& siblings) {
    fs::copy_file(fs::path(ZELUSB_TEST_LIB_DIR) / "libzelusb.so", dir_ / "libzelusb.so");
    for (const auto& s : siblings) addSibling(s, siblingPath(s).filename().string());
    // RTLD_NOW resolves every symbol at once, so a broken copy throws here rather than at its
    // first call.
    handle_ = dlopen((dir_ / "libzelusb.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(dlerror());
}

LibrarySet::~LibrarySet() {
    if (handle_) dlclose(handle_);
    for (void* lib : pinned_) dlclose(lib);
}

// copy_file with default options fails if the target exists, so a file name can be added only once
// per set.
void LibrarySet::addSibling(const std::string& sibling, const std::string& fileName) {
    fs::copy_file(siblingPath(sibling), dir_ / fileName);
}

// Each pin adds one reference, which keeps the file loaded after zelusb closes its own handle; the
// destructor drops it.
void LibrarySet::pin(const std::string& file) {
    void* lib = dlopen((dir_ / file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) throw std::runtime_error(dlerror());
    pinned_.push_back(lib);
}

// RTLD_NOLOAD returns null unless the file is already loaded, so an unloaded double gives -1, as
// does one without zeltest_calls.
int LibrarySet::callsOf(const std::string& doubleFile, const char* function) const {
    // The double is already loaded by zelusb; opening the same file again
    // yields the same object.
    void* lib = dlopen((dir_ / doubleFile).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return -1;
    using Calls = int(const char*);
    auto* calls = reinterpret_cast<Calls*>(dlsym(lib, "zeltest_calls"));
    const int n = calls ? calls(function) : -1;
    // Drops the reference the RTLD_NOLOAD open added.
    dlclose(lib);
    return n;
}

int threadCount() {
    int n = 0;
    // /proc/self/task holds one entry per thread of the process.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

std::vector<std::string> realSiblings() {
    const std::string dir = ZELUSB_TEST_LIB_DIR;
    return {dir + "/libusbport.so", dir + "/libcolorxform.so", dir + "/libimagefx.so"};
}

} // namespace zel::test
