/*
 * Turns an S-record file into an in-memory image in two parses. The scan pass finds the lowest and
 * highest data addresses. The build pass allocates an image of exactly that range, fills it with
 * fillByte and writes each record into it. Each parse opens its own BlockReader, so the file is
 * read twice. The finished image comes back with its byte sum.
 */
#include "zelusb/firmware/mot_reader.h"

#include <cstring>

#include "zelusb/firmware/srecord_scanner.h"

namespace zel {
namespace {
constexpr std::uint16_t kNoMemory = 1000;
constexpr std::uint16_t kFile = 1005;
constexpr std::uint16_t kSyntax = 3001;
} // namespace

std::uint16_t MotReader::parse(MotImage& image) const {
    BlockReader reader(memory_, image.blockSize);
    switch (reader.open(image.sourcePath)) {
    case BlockReader::OpenResult::Ok: break;
    case BlockReader::OpenResult::CannotOpen: return kFile;
    case BlockReader::OpenResult::NoMemory: return kNoMemory;
    }
    return scanSRecords(reader, image);
}

MotFile MotReader::build(const char* path) const {
    MotFile out;
    MotImage scan;
    scan.sourcePath = path;
    scan.scanOnly = 1;
    // Scan failures (1005, 1000, 3001 to 3003) are returned unchanged, with image still null.
    if ((out.result = parse(scan)) != 0) return out;
    // Records, but none with data: there is nothing to build an image of.
    if (!scan.sawDataRecord) {
        out.result = kSyntax;
        return out;
    }

    MotImage build;
    build.sourcePath = path;
    build.scanOnly = 0;
    build.lowAddress = scan.lowestAddress;
    build.highAddress = scan.highestAddress;
    // The whole 32-bit range would need 4 GiB, one more than a size can say.
    const std::uint64_t size = std::uint64_t{build.highAddress} - build.lowAddress + 1;
    if (size > 0xFFFFFFFFu || !(build.image = static_cast<std::uint8_t*>(memory_.allocate(size)))) {
        out.result = kNoMemory;
        return out;
    }
    build.imageSize = static_cast<std::uint32_t>(size);
    std::memset(build.image, build.fillByte, size);

    if ((out.result = parse(build)) != 0) {
        // The image is released on a failed build pass, so out.image stays null as MotFile
        // promises.
        memory_.release(build.image);
        return out;
    }
    std::uint32_t sum = 0;
    // The sum includes fill bytes and wraps modulo 2^32.
    for (std::uint64_t i = 0; i < size; ++i) sum += build.image[i];
    out.image = build.image;
    out.imageSize = build.imageSize;
    out.byteSum = sum;
    out.lowAddress = build.lowAddress;
    out.highAddress = build.highAddress;
    return out;
}

void MotReader::dispose(std::uint8_t* image) const {
    if (image) memory_.release(image);
}

} // namespace zel
