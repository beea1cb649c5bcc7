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
#include "unusual_profiles.h"

namespace colorxform::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Path = std::string (*)();

// These wrappers give the fixed paths the same function type as the profile functions named in the
// table, so one Path field holds either.
std::string srgb() { return kSrgb; }
std::string adobeRgb() { return kAdobeRgb; }
std::string gray() { return kGray; }
std::string labV2() { return kLab; }
std::string cmykV2() { return kCmykLut; }
std::string cmykV4() { return kCmykV4; }

struct ExactCase {
    const char* name;
    // Called once per test to get the profile's path.
    Path source;
    Path destination;
    unsigned inBytes;
    unsigned outBytes;
    friend void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }
};

// The mixed image, then every byte value on every channel at once (a gray
// ramp for RGB, every ink level for CMYK).
Bytes testImage(unsigned bytes) {
    // 20000 mixed pixels, then 256 more, one per byte value, for 20256 pixels in all; with three
    // bytes that is 60768 bytes.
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
    // Whole pixels in the image, 20256 for testImage, converted as a single row.
    const std::uint32_t count = static_cast<std::uint32_t>(input.size() / c.inBytes);
    const Bytes expected = referenceConvert(source, destination, input, c.inBytes, c.outBytes);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass meets only remembered colours
        // Fresh copies on each pass, so the first pass's output cannot feed the second.
        Bytes in = input, out(expected.size());
        const SDKCMPixelMap from{count, 1, c.inBytes, 0, in.data()};
        SDKCMPixelMap to{count, 1, c.outBytes, 0, out.data()};
        ASSERT_EQ(0, SDKCMMatchPixelMap(1, &from, &to));
        std::size_t wrong = 0, first = 0;
        // Walks backwards so that after the loop first holds the lowest pixel with a wrong byte;
        // wrong counts bytes, not pixels.
        for (std::size_t i = out.size(); i-- > 0;)
            if (out[i] != expected[i]) ++wrong, first = i / c.outBytes;
        // Formats the n bytes of pixel i as comma-separated numbers, e.g. "255,0,0".
        const auto pixel = [&](const Bytes& bytes, std::size_t i, unsigned n) {
            std::string text;
            for (unsigned k = 0; k < n; ++k) text += (k ? "," : "") + std::to_string(bytes[i * n + k]);
            return text;
        };
        // first is meaningful only when wrong is nonzero, which is exactly when this message
        // prints.
        ASSERT_EQ(0u, wrong) << "bytes differ in pass " << pass << ", first at (" << pixel(input, first, c.inBytes)
                             << "): " << pixel(out, first, c.outBytes) << " where the rule gives "
                             << pixel(expected, first, c.outBytes);
    }
}

// Each case names source and destination path functions with the bytes per pixel read and written;
// CMYK sides use four bytes and every other side three, gray included.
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
                      ExactCase{"LutRgbToCmyk", lutBasedRgb, cmykV2, 3, 4},
                      // Tables whose neighbouring nodes differ by more than 32767, tone curves that
                      // jump, extreme matrix-shapers, Lab and XYZ at either end.
                      ExactCase{"SteepLabToLab", steepLabV4, labV2, 3, 3},
                      ExactCase{"LabToSteepLab", labV4, steepLabV4, 3, 3},
                      ExactCase{"SteepLabToRgb", steepLabV4, srgb, 3, 3},
                      ExactCase{"RgbToSteepLab", srgb, steepLabV4, 3, 3},
                      ExactCase{"RandomLabV2ToRgb", randomTablesLabV2, srgb, 3, 3},
                      ExactCase{"RandomLabV2ToSteepLabV4", randomTablesLabV2, steepLabV4, 3, 3},
                      ExactCase{"LabV2ToRandomLabV2", labV2, randomTablesLabV2, 3, 3},
                      ExactCase{"RandomRgbV2ToRgb", randomTablesRgbV2, srgb, 3, 3},
                      ExactCase{"RandomRgbV2ToRgbV4", randomTablesRgbV2, parametricRgbV4, 3, 3},
                      ExactCase{"RgbToRandomRgbV2", srgb, randomTablesRgbV2, 3, 3},
                      ExactCase{"RandomCmykV4ToRgb", randomTablesCmykV4, srgb, 4, 3},
                      ExactCase{"RandomCmykV4ToCmykV4", randomTablesCmykV4, cmykV4, 4, 4},
                      ExactCase{"RgbToRandomCmykV4", srgb, randomTablesCmykV4, 3, 4},
                      ExactCase{"CmykV2ToRandomCmykV4", cmykV2, randomTablesCmykV4, 4, 4},
                      ExactCase{"JumpingCurvesToRgb", jumpingCurvesRgbV2, srgb, 3, 3},
                      ExactCase{"RgbToJumpingCurves", srgb, jumpingCurvesRgbV2, 3, 3},
                      ExactCase{"ExtremeMatrixToRgb", extremeMatrixRgbV2, srgb, 3, 3},
                      ExactCase{"RgbToExtremeMatrix", srgb, extremeMatrixRgbV2, 3, 3},
                      ExactCase{"ExtremeMatrixToJumpingCurves", extremeMatrixRgbV2, jumpingCurvesRgbV2, 3, 3},
                      ExactCase{"XyzToLab", xyzIdentity, labV2, 3, 3},
                      ExactCase{"XyzToRandomCmykV4", xyzIdentity, randomTablesCmykV4, 3, 4},
                      ExactCase{"CmykV2ToLab", cmykV2, labV2, 4, 3},
                      ExactCase{"RandomXyzRgbToRgb", randomTablesXyzRgbV2, srgb, 3, 3},
                      ExactCase{"RgbToRandomXyzRgb", srgb, randomTablesXyzRgbV2, 3, 3},
                      ExactCase{"FloatTablesToRgb", floatTablesRgbV4, srgb, 3, 3},
                      ExactCase{"RgbToFloatTables", srgb, floatTablesRgbV4, 3, 3}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace colorxform::test
