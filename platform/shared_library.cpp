#include "platform/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/diagnostics.h"

namespace zel::platform {

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

bool SharedLibrary::open(const std::string& fileName) {
    close();
    // RTLD_LOCAL keeps the library's names out of the global namespace, so two
    // libraries never resolve each other's symbols by accident.
    handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_ && diagnosticsOn(DiagnosticsLevel::Errors)) {
        const char* why = dlerror();
        emitDiagnostics("load", fileName, why ? why : "dlopen failed");
    }
    return handle_ != nullptr;
}

bool SharedLibrary::openBeside(const void* anchor, const std::string& fileName) {
    Dl_info info{};
    if (fileName.find('/') == std::string::npos && dladdr(anchor, &info) != 0 && info.dli_fname) {
        const std::string self = info.dli_fname;
        const std::size_t slash = self.rfind('/');
        if (slash != std::string::npos) {
            const std::string sibling = self.substr(0, slash + 1) + fileName;
            if (access(sibling.c_str(), F_OK) == 0) return open(sibling);
        }
    }
    return open(fileName);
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
