// A shared library loaded by file name, with lookup of its exports by name.
#pragma once

#include <span>
#include <string>

namespace zel::platform {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary() { close(); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;

    // Loads the library by file name. A bare name is searched the way the
    // dynamic loader searches for the caller: the run path of the object that
    // calls this (for our libraries, $ORIGIN, i.e. their own directory).
    // Returns false when it cannot be loaded; the object then holds nothing.
    bool open(const std::string& fileName);

    // Loads a library that ships beside the object containing `anchor` (any
    // function or variable of that object) under one of `fileNames`, taken in
    // order: the first of them found in that object's directory, else the
    // first the loader finds by file name as open() does. Looking in the
    // directory ourselves keeps the lookup independent of the loader's idea
    // of who is calling (an interposed dlopen, as under sanitizers, would
    // otherwise lose the caller's run path).
    bool openBeside(const void* anchor, std::span<const char* const> fileNames);

    // Address of an exported name, or nullptr when it is not exported.
    void* symbol(const char* name) const;

    bool isOpen() const { return handle_ != nullptr; }
    void close();

private:
    // dlopen without a diagnostics line; the loader's reason stays in
    // dlerror().
    bool load(const std::string& fileName);
    void reportFailure(const std::string& fileName) const;

    void* handle_ = nullptr;
};

} // namespace zel::platform
