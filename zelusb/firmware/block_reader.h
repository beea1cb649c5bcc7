// Reads a file in large blocks and hands out its characters, one at a time
// or as short runs. A run that straddles two blocks is copied into a small
// side buffer, so callers always get contiguous characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/unique_fd.h"

namespace zel {

// Where the reader's block buffer comes from; the same shape serves the
// image of a build pass. allocate returns nullptr when memory cannot be had.
struct ImageMemory {
    void* (*allocate)(std::size_t size);
    void (*release)(void* block);
};
ImageMemory systemMemory();

class BlockReader {
public:
    // The longest run take() can deliver: a record body (count characters
    // excluded) is at most 255 bytes written as hex digits.
    static constexpr std::size_t kMaxRun = 512;

    enum class OpenResult { Ok, CannotOpen, NoMemory };

    BlockReader(ImageMemory memory, std::size_t blockSize) : memory_(memory), blockSize_(blockSize) {}
    ~BlockReader();
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    // Opens the file, takes its size and starts reading at its first byte.
    OpenResult open(const char* path);
    std::uint64_t fileSize() const { return fileSize_; }
    // Characters delivered so far.
    std::uint64_t delivered() const { return blockStart_ + static_cast<std::uint64_t>(next_ - block_); }

    // Skips characters up to the next `mark` and consumes it. False when the
    // data ends first (everything up to the end is then consumed).
    bool skipPast(unsigned char mark);
    // The next n characters (n <= kMaxRun) as one contiguous run, or nullptr
    // when the data ends first.
    const unsigned char* take(std::size_t n) {
        if (static_cast<std::size_t>(end_ - next_) >= n) {
            const unsigned char* run = next_;
            next_ += n;
            return run;
        }
        return takeAcrossBlocks(n);
    }

private:
    bool refill();
    const unsigned char* takeAcrossBlocks(std::size_t n);

    ImageMemory memory_;
    std::size_t blockSize_;
    platform::UniqueFd fd_;
    std::uint64_t fileSize_ = 0;
    unsigned char* block_ = nullptr;
    const unsigned char* next_ = nullptr;
    const unsigned char* end_ = nullptr;
    std::uint64_t blockStart_ = 0;  // file offset of block_[0]
    unsigned char run_[kMaxRun];
};

} // namespace zel
