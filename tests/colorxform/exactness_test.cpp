// The rule holds for every kind of profile the library meets: each
// conversion gives, byte for byte, what LittleCMS's float transform gives
// pixel by pixel (reference_transform.h).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "colorxform.h"
#include "made_profiles.h"
#include "reference_transform.h"
#include "test_images.h"
#include "test_profiles.h"

namespace colorxform::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Path = std::string (*)();

std::string srgb() { return kSrgb; }
std::string adobeRgb() { return kAdobeRgb; }
std::string gray() { return kGray; }
std::string labV2() { return kLab; }
std::string cmykV2() { return kCmykLut; }
std::string cmykV4() { return kCmykV4; }

struct ExactCase {
    const char* name;
    Path source;
    Path destination;
    unsigned inBytes;
    unsigned outBytes;
    friend void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }
};

// The mixed image, then every byte value on every channel at once (a gray
// ramp for RGB, every ink level for CMYK).
Bytes testImage(unsigned bytes) {
    Bytes image = mixedImage(20000, bytes);
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned c = 0; c < bytes; ++c) image.push_back(static_cast<std::uint8_t>(v));
    return image;
}

class Exactness : public ::testing::TestWithParam<ExactCase> {};

TEST_P(Exactness, EveryProfileKindMatchesThePerPixelFloatReference) {
    const ExactCase& c = GetParam();
    const std::string source = c.source(), destination = c.destination();
    ASSERT_NO_FATAL_FAILURE(buildWorld(source, destination));
    const Bytes input = testImage(c.inBytes);
    const std::uint32_t count = static_cast<std::uint32_t>(input.size() / c.inBytes);
    const Bytes expected = referenceConvert(source, destination, input, c.inBytes, c.outBytes);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass meets only remembered colours
        Bytes in = input, out(expected.size());
        const SDKCMPixelMap from{count, 1, c.inBytes, 0, in.data()};
        SDKCMPixelMap to{count, 1, c.outBytes, 0, out.data()};
        ASSERT_EQ(0, SDKCMMatchPixelMap(1, &from, &to));
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < out.size(); ++i) wrong += out[i] != expected[i];
        ASSERT_EQ(0u, wrong) << "bytes differ in pass " << pass;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ProfileKinds, Exactness,
    ::testing::Values(ExactCase{"MatrixShaperToMatrixShaper", srgb, adobeRgb, 3, 3},
                      ExactCase{"ParametricV4ToMatrixShaper", parametricRgbV4, srgb, 3, 3},
                      ExactCase{"MatrixShaperToParametricV4", adobeRgb, parametricRgbV4, 3, 3},
                      ExactCase{"GrayToRgb", gray, srgb, 3, 3},
                      ExactCase{"RgbToGray", srgb, gray, 3, 3},
                      ExactCase{"LabV2ToRgb", labV2, srgb, 3, 3},
                      ExactCase{"LabV4ToCmyk", labV4, cmykV2, 3, 4},
                      ExactCase{"XyzToRgb", xyzIdentity, srgb, 3, 3},
                      ExactCase{"CmykToCmyk", cmykV2, cmykV4, 4, 4},
                      ExactCase{"CmykV4ToRgb", cmykV4, srgb, 4, 3},
                      ExactCase{"LutRgbToMatrixShaper", lutBasedRgb, srgb, 3, 3},
                      ExactCase{"MatrixShaperToLutRgb", srgb, lutBasedRgb, 3, 3},
                      ExactCase{"LutRgbToCmyk", lutBasedRgb, cmykV2, 3, 4}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace colorxform::test
