// The fuzz input as a file, for the readers that take a path (firmware,
// settings, sharpening, gamma and profile files, images): an anonymous
// in-memory file reached through /proc/self/fd, so a harness neither touches
// the disk nor leaves files behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::fuzz {

class InputFile {
public:
    // Holds exactly `size` bytes from `data`. Aborts when the system cannot
    // make the file: the harness cannot test anything without it.
    InputFile(const std::uint8_t* data, std::size_t size);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // A path that opens the file afresh, at its first byte.
    const char* path() const { return path_.c_str(); }

private:
    int fd_;
    std::string path_;
};

} // namespace zel::fuzz
