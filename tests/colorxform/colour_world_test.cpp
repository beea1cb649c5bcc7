// The colour world's life: its status, its profiles, building, replacing and
// disposing of it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "colorxform.h"
#include "reference_transform.h"
#include "made_profiles.h"
#include "test_profiles.h"

namespace colorxform::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The four pixels red, green, blue and one mixed colour; every test compares a buffer against this
// copy to tell whether a conversion wrote anything.
const Bytes kPixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 90, 120, 200};

// Converts kPixels in place; the status and the bytes afterwards.
int convert(Bytes& pixels) {
    // Refilling before each call lets one buffer serve repeated conversions, and makes an
    // unchanged result mean that nothing was written.
    pixels = kPixels;
    // Four pixels in one row, three bytes each and 12 row bytes, with the same descriptor as
    // source and destination so the conversion runs in place; world 1 is the number the create
    // call returns.
    SDKCMPixelMap map{4, 1, 3, 12, pixels.data()};
    return SDKCMMatchPixelMap(1, &map, &map);
}

bool isOpen(SDKCMProfile profile) {
    // Zero-initialised, so a header that the call does not fill fails the check.
    SDKCMProfileHeader header{};
    SDKCMGetProfileHeader(&profile, &header);
    // The ICC profile signature; the tests take its absence to mean the handle no longer refers to
    // an open profile.
    return header.magic == 0x61637370;  // "acsp"
}

TEST(ColourWorld, CreateReturnsOneAndReportsItsChannels) {
    SDKCMProfile s = openProfile(kSrgb), d = openProfile(kCmykLut);
    // With no world yet the channel query answers 0; this is the first test in the file, so no
    // other test here has built a world.
    EXPECT_EQ(0, SDKCMGetNumsOfInPixComp(1));
    EXPECT_EQ(1, SDKCMCreateColorWorld(3, &s, 0, &d, nullptr));
    // The queries are asked with 0 here and still report the world's 3 source and 4 destination
    // channels.
    EXPECT_EQ(3, SDKCMGetNumsOfInPixComp(0));
    EXPECT_EQ(4, SDKCMGetNumsOfOutPixComp(0));
}

// Every intent gives the perceptual result.
TEST(ColourWorld, IntentArgumentDoesNotChangeTheResult) {
    const Bytes expected = referenceConvert(kSrgb, kCmykLut, kPixels, 3, 3);
    // 77 is no defined intent; the build still returns 1 and converts like the others.
    for (int intent : {0, 1, 2, 3, 77}) {
        SDKCMProfile s = openProfile(kSrgb), d = openProfile(kCmykLut);
        ASSERT_EQ(1, SDKCMCreateColorWorld(intent, &s, 0, &d, nullptr));
        Bytes pixels;
        ASSERT_EQ(0, convert(pixels));
        EXPECT_EQ(expected, pixels) << "intent " << intent;
        // Each iteration disposes of its world, so the next build starts without one.
        SDKCMDisposeColorWorld(1);
    }
}

TEST(ColourWorld, WithoutAWorldNothingIsConverted) {
    Bytes pixels;
    // No world exists here because the previous test disposed of its own; the failed status comes
    // with the buffer left as it was.
    EXPECT_EQ(SDKCM_TRANSFORM_FAILED, convert(pixels));
    EXPECT_EQ(kPixels, pixels);
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, kAdobeRgb));
    ASSERT_EQ(0, convert(pixels));
    SDKCMDisposeColorWorld(1);
    // After the dispose the world is gone again, and both channel queries fall back to 0.
    EXPECT_EQ(SDKCM_TRANSFORM_FAILED, convert(pixels));
    EXPECT_EQ(kPixels, pixels);
    EXPECT_EQ(0, SDKCMGetNumsOfInPixComp(1));
    EXPECT_EQ(0, SDKCMGetNumsOfOutPixComp(1));
}

struct FailedBuild {
    const char* name;
    std::string source;       // empty: a handle never opened
    std::string destination;  // "link", "named": the profiles of made_profiles.h
    // The status every conversion returns after this build, and the channel counts the queries
    // then report; an unopened side reports 0 while the other side keeps its count.
    int status;
    int inChannels;
    int outChannels;
    friend void PrintTo(const FailedBuild& c, std::ostream* os) { *os << c.name; }
};

class BuildFailure : public ::testing::TestWithParam<FailedBuild> {};

// A failed build leaves the buffer untouched; a later good build converts
// again.
TEST_P(BuildFailure, LeavesPixelsUntouchedUntilAGoodBuild) {
    const FailedBuild& c = GetParam();
    const auto open = [&](const std::string& path) {
        // A non-null pointer that no open call ever returned.
        if (path.empty()) return SDKCMProfile(reinterpret_cast<void*>(0x5EED));
        return openProfile(path == "link" ? deviceLink() : path == "named" ? namedColours() : path);
    };
    SDKCMProfile s = open(c.source), d = open(c.destination);
    // Even a build that will fail returns 1; the failure shows only in the status of later
    // conversions.
    ASSERT_EQ(1, SDKCMCreateColorWorld(0, &s, 0, &d, nullptr));
    Bytes pixels;
    EXPECT_EQ(c.status, convert(pixels));
    EXPECT_EQ(kPixels, pixels);
    EXPECT_EQ(c.inChannels, SDKCMGetNumsOfInPixComp(1));
    EXPECT_EQ(c.outChannels, SDKCMGetNumsOfOutPixComp(1));

    Bytes plane(4, 9);
    // All three planes point at the same four bytes of 9 and the fourth entry is null; the plane
    // path must report the same status and write nothing.
    SDKCMPlaneMap planes{4, 1, 3, 0, {plane.data(), plane.data(), plane.data(), nullptr}};
    EXPECT_EQ(c.status, SDKCMMatchPlaneMap(1, &planes, &planes));
    EXPECT_EQ(Bytes(4, 9), plane);

    // A good build afterwards must clear the failed status, so the next conversion succeeds and
    // matches the reference.
    ASSERT_NO_FATAL_FAILURE(buildWorld(kSrgb, kAdobeRgb));
    ASSERT_EQ(0, convert(pixels));
    EXPECT_EQ(referenceConvert(kSrgb, kAdobeRgb, kPixels, 3, 3), pixels);
}

// Only the last case is reported as a transform failure: a device link as source before an
// ordinary device profile is not blamed on the source, unlike a named-colour or unopened source.
INSTANTIATE_TEST_SUITE_P(
    Statuses, BuildFailure,
    ::testing::Values(
        FailedBuild{"DestinationIsNamedColourProfile", kSrgb, "named", SDKCM_DESTINATION_FAILED, 3, 3},
        FailedBuild{"DestinationNeverOpened", kSrgb, "", SDKCM_DESTINATION_FAILED, 3, 0},
        FailedBuild{"DestinationIsDeviceLink", kSrgb, "link", SDKCM_DESTINATION_FAILED, 3, 3},
        FailedBuild{"SourceIsNamedColourProfile", "named", kSrgb, SDKCM_SOURCE_FAILED, 3, 3},
        FailedBuild{"SourceNeverOpened", "", kAdobeRgb, SDKCM_SOURCE_FAILED, 0, 3},
        FailedBuild{"SourceLinkBeforeADeviceProfile", "link", kSrgb, SDKCM_TRANSFORM_FAILED, 3, 3}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ColourWorld, DisposeKeepsTheStatus) {
    SDKCMProfile s = openProfile(kSrgb), d = openProfile(namedColours());
    // The build fails because the destination holds named colours; the status must survive the
    // dispose, so the next conversion still blames the destination rather than reporting a missing
    // world.
    SDKCMCreateColorWorld(0, &s, 0, &d, nullptr);
    SDKCMDisposeColorWorld(1);
    Bytes pixels;
    EXPECT_EQ(SDKCM_DESTINATION_FAILED, convert(pixels));
}

TEST(Profiles, ClosingAProfileOutsideTheWorldReleasesIt) {
    SDKCMProfile p = openProfile(kSrgb);
    ASSERT_TRUE(isOpen(p));
    // Closed while no world holds it, the profile is released at once.
    SDKCMCloseProfile(&p);
    EXPECT_FALSE(isOpen(p));
    SDKCMProfile d = openProfile(kAdobeRgb);
    // The world is built from the closed handle; the refusal appears at conversion time as a
    // source failure.
    SDKCMCreateColorWorld(0, &p, 0, &d, nullptr);
    Bytes pixels;
    EXPECT_EQ(SDKCM_SOURCE_FAILED, convert(pixels)) << "a closed handle must be refused";
    SDKCMCloseProfile(&p);  // a second close is ignored
    // Closing through a null pointer must also return without effect on the test.
    SDKCMCloseProfile(nullptr);
}

TEST(Profiles, ProfilesOfTheWorldStayOpenUntilItIsDisposed) {
    SDKCMProfile s = openProfile(kSrgb), d = openProfile(kAdobeRgb);
    SDKCMCreateColorWorld(0, &s, 0, &d, nullptr);
    // The world keeps its profiles open: closing both handles here leaves them open, and only the
    // dispose below releases them.
    SDKCMCloseProfile(&s);
    SDKCMCloseProfile(&d);
    EXPECT_TRUE(isOpen(s));
    EXPECT_TRUE(isOpen(d));
    Bytes pixels;
    EXPECT_EQ(0, convert(pixels));
    SDKCMDisposeColorWorld(1);
    EXPECT_FALSE(isOpen(s));
    EXPECT_FALSE(isOpen(d));
}

TEST(Profiles, OneProfileCanBeSourceAndDestination) {
    SDKCMProfile p = openProfile(kSrgb);
    // The same handle on both sides; the single dispose below must close it.
    SDKCMCreateColorWorld(0, &p, 0, &p, nullptr);
    Bytes pixels;
    EXPECT_EQ(0, convert(pixels));
    EXPECT_EQ(referenceConvert(kSrgb, kSrgb, kPixels, 3, 3), pixels);
    SDKCMDisposeColorWorld(1);
    EXPECT_FALSE(isOpen(p));
}

// A new build without a dispose replaces the world: the old world's
// profiles close unless the new world uses them.
TEST(ColourWorld, ANewBuildReplacesTheOldWorld) {
    SDKCMProfile s = openProfile(kSrgb), adobe = openProfile(kAdobeRgb);
    SDKCMCreateColorWorld(0, &s, 0, &adobe, nullptr);
    Bytes pixels;
    ASSERT_EQ(0, convert(pixels));
    SDKCMProfile cmyk = openProfile(kCmykLut);
    // Built over the first world without a dispose: s is used again and stays open, while the
    // Adobe RGB profile belonged only to the old world and is closed.
    SDKCMCreateColorWorld(0, &s, 0, &cmyk, nullptr);
    EXPECT_TRUE(isOpen(s));
    EXPECT_FALSE(isOpen(adobe));
    ASSERT_EQ(0, convert(pixels));
    EXPECT_EQ(referenceConvert(kSrgb, kCmykLut, kPixels, 3, 3), pixels);
    // The channel query now reports the CMYK destination's 4.
    EXPECT_EQ(4, SDKCMGetNumsOfOutPixComp(1));
}

// The next world may reuse the memory of the one disposed before, never
// its colours.
TEST(ColourWorld, ADisposedWorldsColoursAreForgotten) {
    // Adobe RGB comes twice around CMYK and every pass converts the same sRGB pixels, so colours
    // remembered from an earlier world would give that world's bytes instead of the reference.
    for (const char* destination : {kAdobeRgb, kCmykLut, kAdobeRgb}) {
        SDKCMProfile s = openProfile(kSrgb), d = openProfile(destination);
        SDKCMCreateColorWorld(0, &s, 0, &d, nullptr);
        Bytes pixels;
        ASSERT_EQ(0, convert(pixels));
        EXPECT_EQ(referenceConvert(kSrgb, destination, kPixels, 3, 3), pixels) << destination;
        SDKCMDisposeColorWorld(1);
    }
}

TEST(Placeholders, HaveNoEffect) {
    // Called with arbitrary arguments; the conversion below still fails because the previous test
    // ended with a dispose and these calls build no world.
    SDKCMCreatLUT(1, 2, 3, 4, 5, nullptr);
    SDKCMGetTagTableInfo(1, 2, 3);
    EXPECT_EQ(0, SDKCMConvertColorWorldToIPB(1, 2));
    EXPECT_EQ(0, SDKCMGetPartialProfileElement(1, 2, 3, 4, 5));
    Bytes pixels;
    EXPECT_EQ(SDKCM_TRANSFORM_FAILED, convert(pixels));
}

} // namespace
} // namespace colorxform::test
