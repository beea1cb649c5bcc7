// ImageFxSettings records through libimagefx.so: the input's first 0x3094
// bytes are the record (missing bytes are 0), the bytes after it the image's
// levels (repeated as needed). The page is kept small, so that a run takes
// milliseconds: at most 5 rows, widths and head widths below 2400 (which
// still covers images wider than the head and heads wider than 2048 dots).
// Input and output buffers are exactly the sizes the header gives, so a read
// or write outside them is caught.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/check.h"
#include "imagefx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImageFxSettings settings{};
    const std::size_t recordBytes = std::min(size, sizeof settings);
    std::memcpy(&settings, data, recordBytes);
    settings.rows %= 6;
    settings.width %= 2400;
    settings.headWidth %= 2400;

    std::vector<std::uint8_t> input(3 * std::size_t{settings.rows} * settings.width);
    const std::uint8_t* levels = data + recordBytes;
    const std::size_t levelCount = size - recordBytes;
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = levelCount ? levels[i % levelCount] : static_cast<std::uint8_t>(i * 29);

    std::vector<short> output(4 * std::size_t{settings.rows} * settings.headWidth);
    ZEL_FUZZ_CHECK(ImageProcessing(input.data(), output.data(), &settings) == 0);

    unsigned char mean[3];
    ZEL_FUZZ_CHECK(ImageAvrCalc(input.data(), settings.width, settings.rows, mean) == 0);
    return 0;
}
