// Builds firmware images from S-record files: a scan pass measures the
// address range, a build pass writes the data into an image of exactly that
// size, filled with 0xFF where no record writes.
#pragma once

#include <cstdint>

#include "zelusb/firmware/block_reader.h"
#include "zelusb/firmware/mot_image.h"

namespace zel {

// Outcome of building an image. On failure image is null and result names
// the reason; the other fields are then not meaningful.
struct MotFile {
    std::uint8_t* image = nullptr;
    std::uint32_t imageSize = 0;
    std::uint32_t byteSum = 0;
    std::uint32_t lowAddress = 0;
    std::uint32_t highAddress = 0;
    std::uint16_t result = 0;
};

class MotReader {
public:
    explicit MotReader(ImageMemory memory = systemMemory()) : memory_(memory) {}

    // One pass over image.sourcePath, driven by image (scan or build).
    // Returns 0 or the failing result code; the file is closed and the block
    // buffer released on every path.
    std::uint16_t parse(MotImage& image) const;

    // Scan pass and build pass. The image belongs to the caller, who gives
    // it back through dispose().
    MotFile build(const char* path) const;
    void dispose(std::uint8_t* image) const;

private:
    ImageMemory memory_;
};

} // namespace zel
