/*
 * Opens a regular file read-only, allocates one block buffer through the supplied ImageMemory, and
 * hands out its bytes through a window [next_, end_) over that buffer. skipPast and take call
 * refill whenever the window is empty, and refill moves blockStart_ forward by the block just used
 * up, so delivered() keeps counting file bytes. The destructor releases the buffer, and UniqueFd
 * closes the descriptor.
 */
#include "zelusb/firmware/block_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace zel {

ImageMemory systemMemory() { return {&std::malloc, &std::free}; }

BlockReader::~BlockReader() {
    if (block_) memory_.release(block_);
}

BlockReader::OpenResult BlockReader::open(const char* path) {
    if (!path) return OpenResult::CannotOpen;
    fd_ = platform::UniqueFd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd_) return OpenResult::CannotOpen;
    struct stat st {};
    // A pipe or directory is refused, because scanSRecords loops until delivered() reaches st_size
    // and needs that size to be the real byte count.
    if (::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode) || ::lseek(fd_.get(), 0, SEEK_SET) != 0)
        return OpenResult::CannotOpen;
    fileSize_ = static_cast<std::uint64_t>(st.st_size);
    block_ = static_cast<unsigned char*>(memory_.allocate(blockSize_));
    if (!block_) return OpenResult::NoMemory;
    std::memset(block_, 0, blockSize_);
    // An empty window, so the first skipPast or take reads the first block.
    next_ = end_ = block_;
    return OpenResult::Ok;
}

// Reads the next block. A read that delivers nothing (end of file or an
// error) means the data is exhausted.
bool BlockReader::refill() {
    // Adds the bytes of the block now spent: a fully read 0x40000-byte block moves blockStart_ up
    // by 0x40000.
    blockStart_ += static_cast<std::uint64_t>(end_ - block_);
    next_ = end_ = block_;
    ssize_t got;
    do {
        got = ::read(fd_.get(), block_, blockSize_);
    } while (got < 0 && errno == EINTR);
    // On false the window is empty at block_, so delivered() still equals the bytes handed out.
    if (got <= 0) return false;
    end_ = block_ + got;
    return true;
}

bool BlockReader::skipPast(unsigned char mark) {
    for (;;) {
        if (next_ == end_ && !refill()) return false;
        const void* hit = std::memchr(next_, mark, static_cast<std::size_t>(end_ - next_));
        if (hit) {
            next_ = static_cast<const unsigned char*>(hit) + 1;
            return true;
        }
        // No mark in this block: all of it is consumed before the next refill.
        next_ = end_;
    }
}

const unsigned char* BlockReader::takeAcrossBlocks(std::size_t n) {
    std::size_t have = 0;
    while (have < n) {
        if (next_ == end_ && !refill()) return nullptr;
        const std::size_t part = std::min(n - have, static_cast<std::size_t>(end_ - next_));
        // Only reached when the window holds fewer than n bytes: with 3 left and n = 10, this
        // copies 3, refills, then copies 7.
        std::memcpy(run_ + have, next_, part);
        next_ += part;
        have += part;
    }
    return run_;
}

} // namespace zel
