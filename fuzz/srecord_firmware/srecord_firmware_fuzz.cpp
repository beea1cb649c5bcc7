// S-record firmware files: the library's scan pass and build pass
// (MotReader::build, what a firmware download reads), and one scan pass with
// a block of 64 bytes so that records straddle the reader's blocks.
#include <cstdint>
#include <cstdlib>

#include "fuzz/support/check.h"
#include "fuzz/support/input_file.h"
#include "zelusb/firmware/mot_reader.h"

namespace {

// Images above this are refused as memory that cannot be had, which is the
// library's own path for a range too large to allocate: two records far apart
// must not make every run allocate gigabytes.
constexpr std::size_t kImageLimit = std::size_t{8} << 20;

void* limitedAllocate(std::size_t size) { return size > kImageLimit ? nullptr : std::malloc(size); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zel::fuzz::InputFile file(data, size);
    const zel::MotReader reader({&limitedAllocate, &std::free});

    zel::MotImage scan;
    scan.sourcePath = file.path();
    scan.blockSize = 64;
    const std::uint16_t scanned = reader.parse(scan);

    const zel::MotFile built = reader.build(file.path());
    // The block size changes how the characters arrive, never what they say.
    if (scanned != 0) ZEL_FUZZ_CHECK(built.result == scanned);
    if (built.result == 0) {
        ZEL_FUZZ_CHECK(scanned == 0 && scan.sawDataRecord);
        ZEL_FUZZ_CHECK(built.image != nullptr);
        ZEL_FUZZ_CHECK(built.lowAddress == scan.lowestAddress && built.highAddress == scan.highestAddress);
        ZEL_FUZZ_CHECK(std::uint64_t{built.imageSize} == std::uint64_t{built.highAddress} - built.lowAddress + 1);
    } else {
        ZEL_FUZZ_CHECK(built.image == nullptr);
    }
    reader.dispose(built.image);
    return 0;
}
