// The colour adjustment's settings: the input's first 16 bytes as the
// caller's settings block (range-checked), the whole input as a settings file
// (not range-checked), each then adjusting a small image made of the bytes
// after the block. The ICC step reaches a colour world that converts nothing
// (ICC profiles have a target of their own), so tone, curves and the unsharp
// mask run on whatever the settings say.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/support/input_file.h"
#include "zelusb/pipeline/colour_adjustment.h"

namespace {

class UnchangedWorld : public zel::ColourWorldAccess {
public:
    std::uint16_t build(const char*, const char*, int) override { return 0; }
    bool apply(std::uint8_t*, std::uint32_t, std::uint32_t) override { return true; }
};

// Width 1 to 16 from the first byte after the block, rows from what follows.
std::vector<std::uint8_t> imageOf(const std::uint8_t* data, std::size_t size, std::uint32_t& width,
                                  std::uint32_t& height) {
    constexpr std::size_t kBlock = zel::ColourAdjustSettings::kSize;
    const std::size_t rest = size > kBlock ? size - kBlock : 0;
    width = rest == 0 ? 0 : 1 + data[kBlock] % 16u;
    height = width == 0 ? 0 : static_cast<std::uint32_t>(std::min<std::size_t>(rest / 3 / width, 16));
    std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
    std::copy_n(data + kBlock, rgb.size(), rgb.begin());
    return rgb;
}

void adjust(const std::vector<std::uint8_t>& original, std::uint32_t width, std::uint32_t height,
            const auto& adjustment) {
    std::vector<std::uint8_t> rgb = original;
    zel::ColourAdjustmentWorkspace workspace;
    zel::ColourAdjustmentTables tables;
    UnchangedWorld world;
    std::uint16_t result = 0;
    const zel::ProfilePaths profiles{"source.icc", "destination.icc"};
    adjustment(profiles, zel::CallerImage{rgb.empty() ? nullptr : rgb.data(), width, height}, workspace, tables,
               world, result);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint32_t width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = imageOf(data, size, width, height);

    if (size >= zel::ColourAdjustSettings::kSize) {
        adjust(rgb, width, height, [&](auto&&... args) { return zel::adjustColoursFromMemory(data, args...); });
    }
    const zel::fuzz::InputFile file(data, size);
    adjust(rgb, width, height, [&](auto&&... args) { return zel::adjustColoursFromFile(file.path(), args...); });
    return 0;
}
