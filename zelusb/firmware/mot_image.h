// One parse of an S-record file: what drives the pass and what it finds.
#pragma once

#include <cstdint>

namespace zel {

struct MotImage {
    const char* sourcePath = nullptr;
    // Build pass: the addresses of the first and the last image byte.
    std::uint32_t lowAddress = 0;
    std::uint32_t highAddress = 0;
    // Nonzero: parse and measure only (scan pass); zero: write into image.
    std::uint32_t scanOnly = 1;
    std::uint8_t fillByte = 0xFF;
    std::uint32_t blockSize = 0x40000;
    // Results: the smallest start address and the largest last-byte address
    // of all data records. They start inverted so that the first data record
    // sets both.
    std::uint32_t lowestAddress = 0xFFFFFFFF;
    std::uint32_t highestAddress = 0;
    bool sawDataRecord = false;
    // Build pass: the image, filled with fillByte before the pass, and its
    // size (highAddress - lowAddress + 1).
    std::uint32_t imageSize = 0;
    std::uint8_t* image = nullptr;
};

} // namespace zel
