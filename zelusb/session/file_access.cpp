/*
 * Reads a file whole by seeking to its end for the size and then doing one fread; blocks come from
 * malloc and go back to free.
 */
#include "zelusb/session/file_access.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace zel {

FileAccess::ReadResult FileAccess::readWholeFile(const char* path, std::vector<std::uint8_t>& out) const {
    // out is emptied first, so every failure return leaves it empty.
    out.clear();
    if (!path) return ReadResult::CannotOpen;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) return ReadResult::CannotOpen;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return ReadResult::CannotRead;
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return ReadResult::CannotRead;
    try {
        out.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return ReadResult::NoMemory;
    }
    if (size > 0 && std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
        out.clear();
        return ReadResult::CannotRead;
    }
    return ReadResult::Ok;
}

// A zero size asks malloc for one byte, so nullptr means only that the allocation failed.
void* FileAccess::allocateBlock(std::size_t size) const { return std::malloc(size ? size : 1); }

void FileAccess::freeBlock(void* block) const { std::free(block); }

} // namespace zel
