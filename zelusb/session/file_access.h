// File access of a session: whole files read into memory, and the memory
// blocks that file loaders hand out and take back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {

class FileAccess {
public:
    enum class ReadResult { Ok, CannotOpen, CannotRead, NoMemory };

    // Reads the whole file at path into out.
    ReadResult readWholeFile(const char* path, std::vector<std::uint8_t>& out) const;

    // A memory block of size bytes, or nullptr when it cannot be allocated.
    void* allocateBlock(std::size_t size) const;
    // Frees a block from allocateBlock; nullptr is ignored.
    void freeBlock(void* block) const;
};

} // namespace zel
