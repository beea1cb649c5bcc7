// The PNG and JPEG images zelprint reads: opened as zelprint opens a file
// (ImageFile: kind, size, EXIF orientation, colour space), then decoded and
// fitted onto a small medium, once contained with damage allowed and once
// cropped to cover without. Other kinds of file are left to their own
// libraries' fuzzing and skipped here.
#include <cstdint>
#include <cstring>

#include "fuzz/support/check.h"
#include "fuzz/support/input_file.h"
#include "tools/zelprint/image_file.h"

namespace {

bool pngOrJpeg(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
    static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8};
    return (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0) ||
           (size >= sizeof kJpeg && std::memcmp(data, kJpeg, sizeof kJpeg) == 0);
}

void printOn(const char* path, unsigned width, unsigned height, zelprint::Fit fit, bool allowDamaged) {
    zelprint::ReadOptions options;
    options.allowDamaged = allowDamaged;
    try {
        zelprint::ImageFile image(path, options);
        const zelprint::Placed placed = image.place(width, height, fit);
        ZEL_FUZZ_CHECK(placed.image.width == width && placed.image.height == height);
        ZEL_FUZZ_CHECK(placed.image.pixels.size() == std::size_t{width} * height * 3);
    } catch (const zelprint::ImageError&) {
    } catch (const zelprint::FitError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!pngOrJpeg(data, size)) return 0;
    const zel::fuzz::InputFile file(data, size);
    printOn(file.path(), 48, 32, zelprint::Fit::Contain, true);
    printOn(file.path(), 30, 40, zelprint::Fit::Cover, false);
    return 0;
}
