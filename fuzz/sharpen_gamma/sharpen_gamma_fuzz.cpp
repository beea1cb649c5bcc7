// The sharpening (MTF) file and the gamma file, as zelusb_setMTFFilter and
// zelusb_setGammaTable read them. The kernel a sharpening file gives then
// filters a small page, so that its coefficients, whatever they are, reach
// the filter's arithmetic.
#include <array>
#include <cstdint>
#include <vector>

#include "fuzz/support/check.h"
#include "fuzz/support/input_file.h"
#include "zelusb/pipeline/gamma_curve.h"
#include "zelusb/pipeline/mtf_kernel.h"
#include "zelusb/pipeline/sharpen_filter.h"

namespace {

void sharpenSmallPage(const std::int32_t coefficients[9]) {
    zel::MtfKernel kernel;
    kernel.set(coefficients);
    zel::SharpenFilter filter(kernel);
    constexpr std::uint32_t kWidth = 7, kRows = 4;
    std::vector<std::uint8_t> rows(std::size_t{kWidth} * kRows * 3);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 37 % 256);
    std::size_t passed = 0;
    std::uint32_t rowsProcessed = 0;
    zel::ResultCode result = 0;
    for (const bool swapped : {false, true}) {
        passed = 0;
        rowsProcessed = 0;
        filter.run(rows.data(), rows.size(), {kWidth, 3, kRows}, swapped, rowsProcessed,
                   [&](std::uint8_t*, std::size_t bytes) {
                       passed += bytes;
                       return zel::ResultCode{0};
                   },
                   result);
        ZEL_FUZZ_CHECK(result == 0 && passed == rows.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zel::fuzz::InputFile file(data, size);

    std::int32_t coefficients[9] = {};
    if (zel::readMtfFile(file.path(), coefficients) == 0) sharpenSmallPage(coefficients);

    std::array<std::uint8_t, 256> red{}, green{}, blue{};
    zel::readGammaFile(file.path(), red.data(), green.data(), blue.data());
    zel::readGammaFile(file.path(), nullptr, green.data(), nullptr);
    return 0;
}
