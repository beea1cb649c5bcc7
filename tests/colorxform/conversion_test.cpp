// Converted pixels and planes against the independent reference.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "colorxform.h"
#include "reference_transform.h"
#include "test_images.h"
#include "test_profiles.h"

namespace colorxform::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fields in order width, rows, components, row bytes, data; row bytes default to 0, and the tests
// below show they are not used to step between rows.
SDKCMPixelMap pixelMap(std::uint32_t width, std::uint32_t rows, std::uint32_t components, std::uint8_t* data,
                       std::uint32_t rowBytes = 0) {
    return SDKCMPixelMap{width, rows, components, rowBytes, data};
}

// source and destination are profile paths; inBytes and outBytes are the bytes per pixel read and
// written, which need not equal the profiles' channel counts.
struct ConversionCase {
    const char* name;
    const char* source;
    const char* destination;
    unsigned inBytes;
    unsigned outBytes;
    friend void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

// Several blocks of pixels, converted twice in the same colour world: the
// second time every colour is remembered from the first.
TEST_P(Conversion, MatchesThePerPixelReferenceExactly) {
    const ConversionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(buildWorld(c.source, c.destination));
    // 96 x 100 = 9600 pixels, enough for several blocks.
    const std::uint32_t width = 96, rows = 100;
    const Bytes input = mixedImage(std::size_t{width} * rows, c.inBytes);
    const Bytes expected = referenceConvert(c.source, c.destination, input, c.inBytes, c.outBytes);

    // Both passes reuse the world built above; only the first meets its colours for the first
    // time.
    for (int pass = 0; pass < 2; ++pass) {
        Bytes source = input;
        // Filled with 0xAB so that any byte left unwritten shows as a difference.
        Bytes destination(expected.size(), 0xAB);
        const SDKCMPixelMap in = pixelMap(width, rows, c.inBytes, source.data());
        SDKCMPixelMap out = pixelMap(width, rows, c.outBytes, destination.data());
        ASSERT_EQ(0, SDKCMMatchPixelMap(1, &in, &out));
        // Source and destination are separate buffers here, so the source must come back
        // unchanged.
        EXPECT_EQ(input, source) << "the source must not change";
        ASSERT_EQ(expected, destination) << "pass " << pass;
    }
}

// The mixed byte counts check that a pixel's size may differ from the profile's channel count: a
// CMYK side read or written with three bytes, an RGB side written with four.
INSTANTIATE_TEST_SUITE_P(
    Profiles, Conversion,
    ::testing::Values(ConversionCase{"SrgbToAdobeRgb", kSrgb, kAdobeRgb, 3, 3},
                      ConversionCase{"SrgbToCmykLut", kSrgb, kCmykLut, 3, 4},
                      ConversionCase{"SrgbToCmykLutWrittenAsThreeComponents", kSrgb, kCmykLut, 3, 3},
                      ConversionCase{"AdobeRgbToSrgbLeavesTheGamut", kAdobeRgb, kSrgb, 3, 3},
                      ConversionCase{"CmykLutToSrgb", kCmykLut, kSrgb, 4, 3},
                      ConversionCase{"CmykLutReadFromThreeComponents", kCmykLut, kSrgb, 3, 3},
                      ConversionCase{"CmykLutToSrgbKeepsTheFourthByte", kCmykLut, kSrgb, 4, 4},
                      ConversionCase{"SrgbToAdobeRgbWrittenAsFourComponents", kSrgb, kAdobeRgb, 3, 4},
                      ConversionCase{"SrgbToLab", kSrgb, kLab, 3, 3},
                      ConversionCase{"LabToCmykLut", kLab, kCmykLut, 3, 4}),
    [](const auto& test) { return std::string(test.param.name); });

// Enough noise for the converter to stop consulting its memo, then calm
// colours that bring it back: the results stay those of the reference.
TEST(Conversion, NoiseThenRepeatingColoursMatchTheReference) {
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, kCmykLut));
    // 120000 noisy pixels then 60000 calm ones, 180000 in all, the size of the 600 x 300 maps
    // below.
    const Bytes input = noiseThenCalm(120000, 60000, 3);
    const Bytes expected = referenceConvert(kSrgb, kCmykLut, input, 3, 4);
    Bytes source = input, destination(expected.size());
    const SDKCMPixelMap in = pixelMap(600, 300, 3, source.data());
    SDKCMPixelMap out = pixelMap(600, 300, 4, destination.data());
    ASSERT_EQ(0, SDKCMMatchPixelMap(1, &in, &out));
    EXPECT_EQ(expected, destination);
}

// LittleCMS's float transform gives channels outside 0..1 for colours
// outside the destination's gamut; they are clamped before rounding, so a
// saturated green stays saturated instead of wrapping around.
TEST(Clamping, KeepsOutOfGamutChannelsAtTheDeviceLimits) {
    // Pure green in Adobe RGB must land below 0 on sRGB's first channel; the assert makes sure the
    // case really leaves the range before the library is tested.
    const std::vector<float> units = referenceUnits(kAdobeRgb, kSrgb, {0, 1, 0});
    ASSERT_LT(units[0], 0.0f) << "the case must leave the device range";
    ASSERT_NO_FATAL_FAILURE(buildWorld(kAdobeRgb, kSrgb));
    // Two pixels, pure green then pure blue, converted in place; clamped, each comes back as 0 and
    // 255 on the same channels.
    Bytes pixel = {0, 255, 0, 0, 0, 255};
    const std::vector<float> blue = referenceUnits(kAdobeRgb, kSrgb, {0, 0, 1});
    // Likewise pure blue must exceed 1 on the third channel.
    ASSERT_GT(blue[2], 1.0f) << "the case must leave the device range";
    SDKCMPixelMap map = pixelMap(2, 1, 3, pixel.data());
    ASSERT_EQ(0, SDKCMMatchPixelMap(1, &map, &map));
    EXPECT_EQ((Bytes{0, 255, 0, 0, 0, 255}), pixel);
}

// The library converts width x rows consecutive pixels, whatever the row
// bytes say, and writes nothing past them.
TEST(PixelMap, ConvertsWidthTimesRowsConsecutivePixelsWhateverTheRowBytes) {
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, kAdobeRgb));
    const Bytes input = {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50};
    const Bytes expected = referenceConvert(kSrgb, kAdobeRgb, input, 3, 3);
    // Two pixels per row make 6 packed row bytes; 1 is shorter than a row, 12 is two rows, 4096 is
    // longer, and the last is the largest 32-bit value, yet all must give the same packed result.
    for (std::uint32_t rowBytes : {0u, 1u, 6u, 12u, 4096u, 0xFFFFFFFFu}) {
        Bytes source = input;
        // 12 bytes for the four converted pixels plus an 8-byte tail of 0xEE that must stay
        // untouched.
        Bytes destination(12 + 8, 0xEE);
        const SDKCMPixelMap in = pixelMap(2, 2, 3, source.data(), rowBytes);
        SDKCMPixelMap out = pixelMap(2, 2, 3, destination.data(), rowBytes);
        ASSERT_EQ(0, SDKCMMatchPixelMap(1, &in, &out)) << rowBytes;
        EXPECT_EQ(expected, Bytes(destination.begin(), destination.begin() + 12)) << rowBytes;
        EXPECT_EQ(Bytes(8, 0xEE), Bytes(destination.begin() + 12, destination.end())) << rowBytes;
    }
}

TEST(PixelMap, CmykDestinationOfThreeComponentsReceivesThreeBytesPerPixel) {
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, kCmykLut));
    const Bytes input = {255, 0, 0, 10, 20, 30, 0, 0, 0, 255, 255, 255};
    // The reference writes full four-byte CMYK; the library's three-byte output must equal the
    // first three bytes of each pixel.
    const Bytes cmyk = referenceConvert(kSrgb, kCmykLut, input, 3, 4);
    Bytes source = input;
    // 12 bytes for four three-byte pixels plus a 4-byte tail.
    Bytes destination(12 + 4, 0xEE);
    const SDKCMPixelMap in = pixelMap(4, 1, 3, source.data());
    SDKCMPixelMap out = pixelMap(4, 1, 3, destination.data());
    ASSERT_EQ(0, SDKCMMatchPixelMap(1, &in, &out));
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(Bytes(cmyk.begin() + 4 * p, cmyk.begin() + 4 * p + 3),
                  Bytes(destination.begin() + 3 * p, destination.begin() + 3 * p + 3))
            << "pixel " << p;
    // The untouched tail shows that no fourth byte follows the last pixel.
    EXPECT_EQ(Bytes(4, 0xEE), Bytes(destination.begin() + 12, destination.end()));
}

TEST(PixelMap, TheDestinationSizeIsNotConsulted) {
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, kAdobeRgb));
    const Bytes input = mixedImage(6, 3);
    Bytes source = input, destination(18);
    const SDKCMPixelMap in = pixelMap(3, 2, 3, source.data());
    // The destination claims a single pixel, yet all 3 x 2 = 6 source pixels, 18 bytes, are
    // written: the count comes from the source map.
    SDKCMPixelMap out = pixelMap(1, 1, 3, destination.data());
    ASSERT_EQ(0, SDKCMMatchPixelMap(1, &in, &out));
    EXPECT_EQ(referenceConvert(kSrgb, kAdobeRgb, input, 3, 3), destination);
}

struct InPlaceCase {
    const char* name;
    const char* destination;
    unsigned inBytes;
    unsigned outBytes;
    friend void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }
};

class InPlace : public ::testing::TestWithParam<InPlaceCase> {};

// One buffer as source and destination: wider destination pixels than
// source pixels must not overwrite pixels not yet read.
TEST_P(InPlace, SameBufferGivesTheReferenceResult) {
    const InPlaceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, c.destination));
    const std::size_t count = 5000;
    const Bytes input = mixedImage(count, c.inBytes);
    // Sized for the wider layout, e.g. 5000 x 4 = 20000 bytes for RgbToCmyk, while the input fills
    // only the first 15000.
    Bytes buffer(count * std::max(c.inBytes, c.outBytes));
    std::memcpy(buffer.data(), input.data(), input.size());
    // 100 x 50 = 5000 pixels, the count above, with both descriptors over one buffer.
    const SDKCMPixelMap in = pixelMap(100, 50, c.inBytes, buffer.data());
    SDKCMPixelMap out = pixelMap(100, 50, c.outBytes, buffer.data());
    ASSERT_EQ(0, SDKCMMatchPixelMap(1, &in, &out));
    // Cut to the destination layout before comparing, dropping the unused end of the wider
    // allocation.
    buffer.resize(count * c.outBytes);
    EXPECT_EQ(referenceConvert(kSrgb, c.destination, input, c.inBytes, c.outBytes), buffer);
}

// FourBytesToThree covers the opposite case to RgbToCmyk, where destination pixels are shorter
// than source pixels.
INSTANTIATE_TEST_SUITE_P(Buffers, InPlace,
                         ::testing::Values(InPlaceCase{"RgbToRgb", kAdobeRgb, 3, 3},
                                           InPlaceCase{"RgbToCmyk", kCmykLut, 3, 4},
                                           InPlaceCase{"FourBytesToThree", kAdobeRgb, 4, 3}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PixelMap, EmptyMapConvertsNothingAndSucceeds) {
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, kAdobeRgb));
    // Zero width means zero pixels, so null data is accepted and the call succeeds.
    const SDKCMPixelMap in = pixelMap(0, 5, 3, nullptr);
    SDKCMPixelMap out = pixelMap(0, 5, 3, nullptr);
    EXPECT_EQ(0, SDKCMMatchPixelMap(1, &in, &out));
}

TEST(PixelMap, MissingDescriptorOrDataIsRefused) {
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, kAdobeRgb));
    Bytes pixels(12, 7);
    const SDKCMPixelMap good = pixelMap(2, 2, 3, pixels.data());
    SDKCMPixelMap noData = pixelMap(2, 2, 3, nullptr);
    SDKCMPixelMap out = good;
    // Each null descriptor and each null data pointer, on either side, is refused; the buffer
    // staying all 7s shows that a refusal writes nothing.
    EXPECT_EQ(SDKCM_MISSING_DATA, SDKCMMatchPixelMap(1, nullptr, &out));
    EXPECT_EQ(SDKCM_MISSING_DATA, SDKCMMatchPixelMap(1, &good, nullptr));
    EXPECT_EQ(SDKCM_MISSING_DATA, SDKCMMatchPixelMap(1, &noData, &out));
    EXPECT_EQ(SDKCM_MISSING_DATA, SDKCMMatchPixelMap(1, &good, &noData));
    EXPECT_EQ(Bytes(12, 7), pixels);
}

// One byte vector per component plane, each as long as the pixel count.
struct Planes {
    Planes(std::size_t count, unsigned n) : data(n, Bytes(count)) {}
    SDKCMPlaneMap map(std::uint32_t width, std::uint32_t rows) {
        // The component count is the number of planes; entries of the plane array beyond it stay
        // null from the empty braces.
        SDKCMPlaneMap m{width, rows, static_cast<std::uint32_t>(data.size()), 0, {}};
        for (std::size_t c = 0; c < data.size(); ++c) m.planes[c] = data[c].data();
        return m;
    }
    std::vector<Bytes> data;
};

Planes toPlanes(const Bytes& pixels, unsigned bytes) {
    Planes planes(pixels.size() / bytes, bytes);
    // Byte i of the interleaved pixels goes to plane i % bytes at position i / bytes; with three
    // bytes, byte 4, the second byte of the second pixel, lands in plane 1 at position 1.
    for (std::size_t i = 0; i < pixels.size(); ++i) planes.data[i % bytes][i / bytes] = pixels[i];
    return planes;
}

TEST(PlaneMap, ConvertsPlanesLikePixels) {
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, kCmykLut));
    const std::size_t count = 4500;
    const Bytes input = mixedImage(count, 3);
    Planes source = toPlanes(input, 3);
    Planes destination(count, 4);
    // 90 x 50 = 4500 pixels, matching count.
    const SDKCMPlaneMap in = source.map(90, 50);
    SDKCMPlaneMap out = destination.map(90, 50);
    ASSERT_EQ(0, SDKCMMatchPlaneMap(1, &in, &out));
    // The reference is computed interleaved, then split into four planes for the comparison.
    EXPECT_EQ(toPlanes(referenceConvert(kSrgb, kCmykLut, input, 3, 4), 4).data, destination.data);
}

TEST(PlaneMap, ConvertsPlanesInPlace) {
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, kAdobeRgb));
    const Bytes input = mixedImage(3000, 3);
    Planes planes = toPlanes(input, 3);
    // One row of 3000 pixels, the same planes as source and destination.
    const SDKCMPlaneMap map = planes.map(3000, 1);
    SDKCMPlaneMap out = map;
    ASSERT_EQ(0, SDKCMMatchPlaneMap(1, &map, &out));
    EXPECT_EQ(toPlanes(referenceConvert(kSrgb, kAdobeRgb, input, 3, 3), 3).data, planes.data);
}

struct PlaneRefusal {
    const char* name;
    const char* source;
    const char* destination;
    unsigned inPlanes;
    unsigned outPlanes;
    int expected;
    friend void PrintTo(const PlaneRefusal& c, std::ostream* os) { *os << c.name; }
};

class PlaneMapRefusal : public ::testing::TestWithParam<PlaneRefusal> {};

// Unlike pixel maps, which accept a CMYK destination written with three bytes, plane maps must
// carry exactly the world's channel count on each side.
TEST_P(PlaneMapRefusal, ComponentsMustMatchTheColourWorld) {
    const PlaneRefusal& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(buildWorld(c.source, c.destination));
    Planes source(4, c.inPlanes), destination(4, c.outPlanes);
    // Prefilled with 0x5A, so a refusal that wrote anything would show.
    for (Bytes& plane : destination.data) plane.assign(4, 0x5A);
    const SDKCMPlaneMap in = source.map(2, 2);
    SDKCMPlaneMap out = destination.map(2, 2);
    EXPECT_EQ(c.expected, SDKCMMatchPlaneMap(1, &in, &out));
    for (const Bytes& plane : destination.data) EXPECT_EQ(Bytes(4, 0x5A), plane);
}

// When both sides are wrong, as in the second case, the source's mismatch is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Counts, PlaneMapRefusal,
    ::testing::Values(PlaneRefusal{"ThreeAgainstCmykSource", kCmykLut, kSrgb, 3, 3, SDKCM_SOURCE_COMPONENTS},
                      PlaneRefusal{"FourAgainstRgbSource", kSrgb, kCmykLut, 4, 4, SDKCM_SOURCE_COMPONENTS},
                      PlaneRefusal{"ThreeAgainstCmykDestination", kSrgb, kCmykLut, 3, 3,
                                   SDKCM_DESTINATION_COMPONENTS}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PlaneMap, MissingPlaneIsRefused) {
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, kAdobeRgb));
    Planes source(4, 3), destination(4, 3);
    SDKCMPlaneMap in = source.map(2, 2);
    SDKCMPlaneMap out = destination.map(2, 2);
    // Only the third of three planes is missing, and that alone refuses the call.
    in.planes[2] = nullptr;
    EXPECT_EQ(SDKCM_MISSING_DATA, SDKCMMatchPlaneMap(1, &in, &out));
    // A missing source descriptor is refused with the same status.
    EXPECT_EQ(SDKCM_MISSING_DATA, SDKCMMatchPlaneMap(1, nullptr, &out));
}

} // namespace
} // namespace colorxform::test
