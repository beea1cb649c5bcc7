/*
 * Wraps one dlopen handle, which close releases and moves transfer. open and openBeside report a
 * failed load through diagnostics. load itself stays silent, so openBeside can try several names
 * and report only once.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/diagnostics.h"

namespace zel::platform {

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    // Self-move is skipped, because close would otherwise drop the handle about to be kept.
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

bool SharedLibrary::load(const std::string& fileName) {
    close();
    // RTLD_LOCAL keeps the library's names out of the global namespace, so two
    // libraries never resolve each other's symbols by accident.
    handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void SharedLibrary::reportFailure(const std::string& fileName) const {
    if (!diagnosticsOn(DiagnosticsLevel::Errors)) return;
    const char* why = dlerror();
    emitDiagnostics("load", fileName, why ? why : "dlopen failed");
}

bool SharedLibrary::open(const std::string& fileName) {
    if (load(fileName)) return true;
    reportFailure(fileName);
    return false;
}

bool SharedLibrary::openBeside(const void* anchor, std::span<const char* const> fileNames) {
    Dl_info info{};
    if (dladdr(anchor, &info) != 0 && info.dli_fname) {
        const std::string self = info.dli_fname;
        // rfind('/') + 1 keeps the trailing slash. With no slash, npos + 1 wraps to 0 and the
        // directory is empty, so only the loader search below is used.
        const std::string directory = self.substr(0, self.rfind('/') + 1);
        for (const char* name : fileNames) {
            const std::string sibling = directory + name;
            // Names containing '/' are never joined to the directory. Once a sibling file exists,
            // the result of its open is final, even when it fails.
            if (!directory.empty() && std::string_view(name).find('/') == std::string_view::npos &&
                access(sibling.c_str(), F_OK) == 0)
                return open(sibling);
        }
    }
    for (const char* name : fileNames)
        if (load(name)) return true;
    // Only the last name tried is reported.
    if (!fileNames.empty()) reportFailure(fileNames.back());
    return false;
}

void* SharedLibrary::symbol(const char* name) const {
    if (!handle_ || !name) return nullptr;
    return dlsym(handle_, name);
}

void SharedLibrary::close() {
    if (handle_) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

} // namespace zel::platform
