// ICC profiles. From a file through libcolorxform.so, as the library's ICC
// step uses it: open, read the header, build a colour world with the profile
// as source, as destination and as both, and convert a few pixels as pixel
// maps (3 and 4 components) and as plane maps. From memory as zelprint takes
// a profile embedded in an image: a transform into sRGB applied to a few pixels.
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "colorxform.h"
#include "fuzz/support/input_file.h"
#include "tools/zelprint/colour_profiles.h"
#include "tools/zelprint/image_file.h"

namespace {

constexpr std::uint32_t kPixels = 8;

// Bytes that walk through the corners and the middle of the colour cube.
std::array<std::uint8_t, kPixels * 4> somePixels() {
    std::array<std::uint8_t, kPixels * 4> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 73 + i / 4 * 151) % 256);
    return bytes;
}

// sRGB as a file of its own, written once: the other end of every world.
const zel::fuzz::InputFile& srgbFile() {
    static const std::unique_ptr<zel::fuzz::InputFile> file = [] {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem(srgb, nullptr, &size);
        std::vector<std::uint8_t> bytes(size);
        cmsSaveProfileToMem(srgb, bytes.data(), &size);
        cmsCloseProfile(srgb);
        return std::make_unique<zel::fuzz::InputFile>(bytes.data(), bytes.size());
    }();
    return *file;
}

void convertPixels() {
    for (const std::uint32_t in : {3u, 4u})
        for (const std::uint32_t out : {3u, 4u}) {
            std::array<std::uint8_t, kPixels * 4> source = somePixels(), destination{};
            const SDKCMPixelMap from{kPixels, 1, in, 0, source.data()};
            SDKCMPixelMap to{kPixels, 1, out, 0, destination.data()};
            SDKCMMatchPixelMap(SDKCM_COLOR_WORLD, &from, &to);
        }
    // A caller can hand at most four planes.
    const auto planes = [](int channels) { return static_cast<std::uint32_t>(std::clamp(channels, 0, 4)); };
    std::array<std::array<std::uint8_t, kPixels>, 4> in{}, out{};
    for (std::size_t p = 0; p < 4; ++p) std::copy_n(somePixels().begin() + p * kPixels, kPixels, in[p].begin());
    const SDKCMPlaneMap from{kPixels, 1, planes(SDKCMGetNumsOfInPixComp(SDKCM_COLOR_WORLD)), 0,
                             {in[0].data(), in[1].data(), in[2].data(), in[3].data()}};
    SDKCMPlaneMap to{kPixels, 1, planes(SDKCMGetNumsOfOutPixComp(SDKCM_COLOR_WORLD)), 0,
                     {out[0].data(), out[1].data(), out[2].data(), out[3].data()}};
    SDKCMMatchPlaneMap(SDKCM_COLOR_WORLD, &from, &to);
}

// A world from two profile files; the profiles belong to it once built.
void world(const char* sourcePath, const char* destinationPath) {
    SDKCMProfile source = nullptr, destination = nullptr;
    SDKCMOpenProfile(sourcePath, &source);
    SDKCMOpenProfile(destinationPath, &destination);
    SDKCMCreateColorWorld(0, &source, 0, &destination, nullptr);
    convertPixels();
    SDKCMDisposeColorWorld(SDKCM_COLOR_WORLD);
    SDKCMCloseProfile(&source);
    SDKCMCloseProfile(&destination);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zel::fuzz::InputFile file(data, size);
    SDKCMProfile profile = nullptr;
    if (SDKCMOpenProfile(file.path(), &profile) == 0) {
        std::array<std::uint8_t, SDKCM_PROFILE_HEADER_SIZE> header{};
        SDKCMGetProfileHeader(&profile, header.data());
        SDKCMCloseProfile(&profile);
        world(file.path(), srgbFile().path());
        world(srgbFile().path(), file.path());
        world(file.path(), file.path());
    }

    const zelprint::ColourSource embedded = zelprint::ColourSource::fromProfile({data, data + size});
    if (const zelprint::ColourConversion rgb = zelprint::ColourConversion::rgb(embedded, "")) {
        std::array<std::uint8_t, kPixels * 3> pixels{};
        std::copy_n(somePixels().begin(), pixels.size(), pixels.begin());
        rgb.apply(pixels.data(), pixels.data(), kPixels);
    }
    // Only a CMYK profile is used as such; any other would give way to the
    // system's default CMYK profile, which is not the input.
    const bool cmykHeader = size >= 20 && std::equal(data + 16, data + 20, "CMYK");
    if (cmykHeader) try {
        if (const zelprint::ColourConversion cmyk = zelprint::ColourConversion::cmyk(embedded, true, "")) {
            const std::array<std::uint8_t, kPixels * 4> samples = somePixels();
            std::array<std::uint8_t, kPixels * 3> pixels{};
            cmyk.apply(samples.data(), pixels.data(), kPixels);
        }
    } catch (const zelprint::ImageError&) {
        // No CMYK profile to be had: the image is refused, as zelprint does.
    }
    return 0;
}
