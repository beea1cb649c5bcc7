// The whole adjustment: the steps in their order, the ICC step through a
// double or the real libcolorxform.so (loaded by file name, as the session
// loads it), and the refusals that must leave the image untouched.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "colorxform.h"
#include "reference_adjustment.h"
#include "zelusb/pipeline/colour_adjustment.h"

namespace zel::test {
namespace {

using Bytes = std::array<std::uint8_t, 16>;

// Tone on (gamma 1.80, brightness 4, contrast -6, saturation 9, channel
// steps -3 0 12), unsharp on (200 %, threshold 10), ICC as given.
Bytes settingsBytes(std::uint8_t icc) {
    // Byte 2 holds intent 1; gamma is the big-endian 0x00B4 = 180, and 0xFA and 0xFD are the
    // signed steps -6 and -3.
    return {0x10, icc, 1, 1, 0x00, 180, 4, 0xFA, 9, 0xFD, 0, 12, 1, 0x00, 200, 10};
}
// The same tone values as the settings bytes, in the form the reference formulas take.
const ToneSteps kSteps{180, 4, -6, 9, {-3, 0, 12}};

using Transform = std::vector<std::uint8_t> (*)(std::vector<std::uint8_t>);

// The image after the steps, from the formulas; `icc` converts the image
// between the two tone passes.
std::vector<std::uint8_t> expectedImage(std::vector<std::uint8_t> image, int width, int height,
                                        const std::function<void(std::vector<std::uint8_t>&)>& icc) {
    // Runs a per-pixel reference step over each RGB triple in place, writing its three results
    // back into the same bytes.
    auto pass = [&](Rgb (*step)(Rgb, const ToneSteps&)) {
        for (std::size_t i = 0; i < image.size(); i += 3) {
            const Rgb p = step({image[i], image[i + 1], image[i + 2]}, kSteps);
            for (int c = 0; c < 3; ++c) image[i + std::size_t(c)] = std::uint8_t(p[std::size_t(c)]);
        }
    };
    // Order: first tone pass, optional ICC conversion, second tone pass, then the unsharp mask
    // with threshold 10 and 200 %, as the settings give.
    pass(referenceFirstTonePass);
    if (icc) icc(image);
    pass(referenceSecondTonePass);
    return referenceUnsharp(image, width, height, 10, 200);
}

// Maps each byte v to 255 - v; the expected images use it as the conversion InvertingWorld
// applies.
void invert(std::vector<std::uint8_t>& image) {
    for (std::uint8_t& v : image) v = std::uint8_t(255 - v);
}

// A colour world that inverts every value and records how it was used.
class InvertingWorld : public ColourWorldAccess {
public:
    // Records each build; a null profile path is recorded as "(null)", and buildResult lets a test
    // make the build fail.
    std::uint16_t build(const char* source, const char* destination, int intent) override {
        ++builds;
        sourceSeen = source ? source : "(null)";
        destinationSeen = destination ? destination : "(null)";
        intentSeen = intent;
        return buildResult;
    }
    // Inverts width × height × 3 bytes in place, counts the call and reports applyResult.
    bool apply(std::uint8_t* rgb, std::uint32_t width, std::uint32_t height) override {
        ++applications;
        for (std::size_t i = 0; i < std::size_t{width} * height * 3; ++i) rgb[i] = std::uint8_t(255 - rgb[i]);
        return applyResult;
    }
    int builds = 0, applications = 0, intentSeen = -1;
    std::string sourceSeen, destinationSeen;
    std::uint16_t buildResult = 0;
    bool applyResult = true;
};

class ColourAdjustment : public testing::Test {
protected:
    // Result is preset to 0xFFFF so each check sees the value the call wrote; the call runs with
    // the fixture's workspace, tables and world and returns 1 on success or 0 on refusal.
    int adjust(const Bytes& settings, const ProfilePaths& profiles, std::vector<std::uint8_t>& image, int width,
               int height) {
        result_ = 0xFFFF;
        const CallerImage caller{image.data(), std::uint32_t(width), std::uint32_t(height)};
        return adjustColoursFromMemory(settings.data(), profiles, caller, workspace_, tables_, world_, result_);
    }

    ColourAdjustmentWorkspace workspace_;
    ColourAdjustmentTables tables_;
    InvertingWorld world_;
    std::uint16_t result_ = 0;
};

// ICC byte 0: the world is never built and the image matches the tone passes plus the unsharp mask
// alone.
TEST_F(ColourAdjustment, RunsToneThenSaturationAndCurvesThenUnsharp) {
    const std::vector<std::uint8_t> image = edgeValueImage(11, 7, 3);
    std::vector<std::uint8_t> pixels = image;
    ASSERT_EQ(1, adjust(settingsBytes(0), {"a.icc", "b.icc"}, pixels, 11, 7));
    EXPECT_EQ(0, result_);
    EXPECT_EQ(expectedImage(image, 11, 7, nullptr), pixels);
    EXPECT_EQ(0, world_.builds);
}

TEST_F(ColourAdjustment, IccStepRunsBetweenTheTonePasses) {
    const std::vector<std::uint8_t> image = edgeValueImage(9, 5, 4);
    std::vector<std::uint8_t> pixels = image;
    Bytes settings = settingsBytes(1);
    // Intent byte 2 reaches build as intent 2.
    settings[2] = 2;
    // With only a source profile the world is still built, with a null destination, and the
    // conversion runs once between the tone passes.
    ASSERT_EQ(1, adjust(settings, {"src.icc", nullptr}, pixels, 9, 5));
    EXPECT_EQ(0, result_);
    EXPECT_EQ(expectedImage(image, 9, 5, invert), pixels);
    EXPECT_EQ(1, world_.applications);
    EXPECT_EQ("src.icc", world_.sourceSeen);
    EXPECT_EQ("(null)", world_.destinationSeen);
    EXPECT_EQ(2, world_.intentSeen);
}

// With both profile paths null the ICC step is skipped: no build, and the adjustment succeeds.
TEST_F(ColourAdjustment, IccStepWithoutProfilesIsSkipped) {
    std::vector<std::uint8_t> pixels = edgeValueImage(4, 4, 5);
    EXPECT_EQ(1, adjust(settingsBytes(1), {nullptr, nullptr}, pixels, 4, 4));
    EXPECT_EQ(0, world_.builds);
}

// The build's code 1005 comes back as the result, the call returns 0, and apply never runs.
TEST_F(ColourAdjustment, FailedBuildReturnsItsCode) {
    world_.buildResult = 1005;
    std::vector<std::uint8_t> pixels = edgeValueImage(4, 4, 6);
    EXPECT_EQ(0, adjust(settingsBytes(1), {"missing.icc", "missing.icc"}, pixels, 4, 4));
    EXPECT_EQ(1005, result_);
    EXPECT_EQ(0, world_.applications);
}

// A world whose apply reports false makes the adjustment fail with 1006.
TEST_F(ColourAdjustment, WorldThatConvertsNothingFailsWith1006) {
    world_.applyResult = false;
    std::vector<std::uint8_t> pixels = edgeValueImage(4, 4, 7);
    EXPECT_EQ(0, adjust(settingsBytes(1), {"a.icc", "b.icc"}, pixels, 4, 4));
    EXPECT_EQ(1006, result_);
}

// Gamma 29 is refused with 1006 before any pixel changes; gamma 300 is then accepted on the same
// pixels.
TEST_F(ColourAdjustment, GammaOutOfRangeIsRefusedBeforeTheImage) {
    Bytes settings = settingsBytes(0);
    settings[4] = 0x00;
    settings[5] = 0x1D;  // 29
    std::vector<std::uint8_t> pixels = edgeValueImage(4, 4, 8);
    const std::vector<std::uint8_t> before = pixels;
    EXPECT_EQ(0, adjust(settings, {}, pixels, 4, 4));
    EXPECT_EQ(1006, result_);
    EXPECT_EQ(before, pixels);
    settings[4] = 0x01;
    settings[5] = 0x2C;  // 300
    EXPECT_EQ(1, adjust(settings, {}, pixels, 4, 4));
    EXPECT_EQ(0, result_);
}

// With tone off only the unsharp mask can change pixels: 8193 wide leaves the image unchanged yet
// succeeds, while 8192 wide is changed.
TEST_F(ColourAdjustment, WideImageSkipsTheUnsharpMaskAndSucceeds) {
    Bytes settings = settingsBytes(0);
    settings[3] = 0;  // tone off: only the unsharp mask could change the image
    std::vector<std::uint8_t> pixels = edgeValueImage(8193, 2, 9);
    const std::vector<std::uint8_t> before = pixels;
    EXPECT_EQ(1, adjust(settings, {}, pixels, 8193, 2));
    EXPECT_EQ(0, result_);
    EXPECT_EQ(before, pixels);
    std::vector<std::uint8_t> narrow = edgeValueImage(8192, 2, 9);
    const std::vector<std::uint8_t> narrowBefore = narrow;
    EXPECT_EQ(1, adjust(settings, {}, narrow, 8192, 2));
    EXPECT_NE(narrowBefore, narrow);
}

// 21846 × 3 = 65538 bytes per row is over 65535 and refused with 1006 untouched; 21845 × 3 = 65535
// is accepted.
TEST_F(ColourAdjustment, RowsLongerThan65535BytesAreRefusedUntouched) {
    std::vector<std::uint8_t> pixels(21846 * 3, 100);
    EXPECT_EQ(0, adjust(settingsBytes(0), {}, pixels, 21846, 1));
    EXPECT_EQ(1006, result_);
    EXPECT_EQ(std::vector<std::uint8_t>(21846 * 3, 100), pixels);
    std::vector<std::uint8_t> widest(21845 * 3, 100);
    EXPECT_EQ(1, adjust(settingsBytes(0), {}, widest, 21845, 1));
}

// Width 0 with no pixels succeeds; width 3 by height 5 with a null pointer is refused with 1006.
TEST_F(ColourAdjustment, EmptyImageSucceedsAndMissingPixelsAreRefused) {
    const CallerImage empty{nullptr, 0, 5};
    const Bytes settings = settingsBytes(0);
    EXPECT_EQ(1, adjustColoursFromMemory(settings.data(), {}, empty, workspace_, tables_, world_, result_));
    EXPECT_EQ(0, result_);
    const CallerImage missing{nullptr, 3, 5};
    EXPECT_EQ(0, adjustColoursFromMemory(settings.data(), {}, missing, workspace_, tables_, world_, result_));
    EXPECT_EQ(1006, result_);
}

// The colour world the ICC step builds stays in force for later pages, so it
// is built whatever the image's size; an empty image has nothing to convert.
TEST_F(ColourAdjustment, EmptyImageStillBuildsTheColourWorld) {
    // Each zero-area shape first builds once and applies nothing, then a failing build shows its
    // code still comes back although nothing would be converted.
    const Bytes settings = settingsBytes(1);
    for (const CallerImage empty :
         {CallerImage{nullptr, 0, 0}, CallerImage{nullptr, 0, 5}, CallerImage{nullptr, 5, 0}}) {
        // A fresh world resets the counters and switches buildResult back to success.
        world_ = InvertingWorld{};
        EXPECT_EQ(1, adjustColoursFromMemory(settings.data(), {"a.icc", "b.icc"}, empty, workspace_, tables_, world_,
                                             result_));
        EXPECT_EQ(0, result_);
        EXPECT_EQ(1, world_.builds) << empty.width << " x " << empty.height;
        EXPECT_EQ(0, world_.applications) << empty.width << " x " << empty.height;
        world_.buildResult = 1005;
        EXPECT_EQ(0, adjustColoursFromMemory(settings.data(), {"a.icc", "b.icc"}, empty, workspace_, tables_, world_,
                                             result_));
        EXPECT_EQ(1005, result_);
    }
}

// A settings file that cannot be opened gives 1005, and the call returns 0.
TEST_F(ColourAdjustment, SettingsFileThatCannotBeOpenedGives1005) {
    std::vector<std::uint8_t> pixels = edgeValueImage(2, 2, 10);
    const CallerImage caller{pixels.data(), 2, 2};
    EXPECT_EQ(0, adjustColoursFromFile("/nonexistent/settings.bin", {}, caller, workspace_, tables_, world_, result_));
    EXPECT_EQ(1005, result_);
}

// libcolorxform.so loaded by file name, its colour world built from two
// profiles, as the session's colour matcher does.
class ColorXformWorld : public ColourWorldAccess {
public:
    // Loads the library by path with RTLD_NOW so unresolved symbols fail at load time; if loading
    // fails the three entry points stay null and loaded() reports false.
    ColorXformWorld() : module_(dlopen((std::string(ZELUSB_TEST_LIB_DIR) + "/libcolorxform.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!module_) return;
        open_ = reinterpret_cast<decltype(&SDKCMOpenProfile)>(dlsym(module_, "SDKCMOpenProfile"));
        create_ = reinterpret_cast<decltype(&SDKCMCreateColorWorld)>(dlsym(module_, "SDKCMCreateColorWorld"));
        match_ = reinterpret_cast<decltype(&SDKCMMatchPixelMap)>(dlsym(module_, "SDKCMMatchPixelMap"));
    }
    // Closes the module only if it was opened; copying is deleted so exactly one object closes a
    // given handle.
    ~ColorXformWorld() override {
        if (module_) dlclose(module_);
    }
    ColorXformWorld(const ColorXformWorld&) = delete;
    ColorXformWorld& operator=(const ColorXformWorld&) = delete;

    bool loaded() const { return open_ && create_ && match_; }

    // Null or empty paths give 1006, a profile that will not open gives 1005, otherwise the world
    // is created with the given intent.
    std::uint16_t build(const char* source, const char* destination, int intent) override {
        if (!source || !destination || !*source || !*destination) return 1006;
        SDKCMProfile s = nullptr, d = nullptr;
        if (open_(source, &s) != 0 || open_(destination, &d) != 0) return 1005;
        create_(intent, &s, 0, &d, nullptr);
        return 0;
    }
    // Describes the image as one pixel map of 3 bytes per pixel with rows width × 3 bytes apart
    // and matches it in place; true only on SDKCM_OK.
    bool apply(std::uint8_t* rgb, std::uint32_t width, std::uint32_t height) override {
        SDKCMPixelMap map{width, height, 3, width * 3, rgb};
        return match_(1, &map, &map) == SDKCM_OK;
    }

private:
    void* module_;
    decltype(&SDKCMOpenProfile) open_ = nullptr;
    decltype(&SDKCMCreateColorWorld) create_ = nullptr;
    decltype(&SDKCMMatchPixelMap) match_ = nullptr;
};

TEST(ColourAdjustmentWithColorXform, ConvertsBetweenTheTonePasses) {
    // Both profiles must exist on the system; without them the test fails with a hint instead of
    // running.
    const char* srgb = "/usr/share/color/icc/colord/sRGB.icc";
    const char* adobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
    ASSERT_TRUE(std::filesystem::exists(srgb) && std::filesystem::exists(adobe))
        << "scripts/install-deps installs colord-data";
    ColorXformWorld world;
    ASSERT_TRUE(world.loaded()) << dlerror();
    const std::vector<std::uint8_t> image = edgeValueImage(10, 6, 11);
    // The same library converts the expected image, after the first tone pass.
    const std::vector<std::uint8_t> expected = expectedImage(image, 10, 6, [&](std::vector<std::uint8_t>& img) {
        ASSERT_EQ(0, world.build(srgb, adobe, 0));
        ASSERT_TRUE(world.apply(img.data(), 10, 6));
    });
    std::vector<std::uint8_t> pixels = image;
    ColourAdjustmentWorkspace workspace;
    ColourAdjustmentTables tables;
    std::uint16_t result = 0xFFFF;
    const Bytes settings = settingsBytes(1);
    // The adjustment builds the world again from the same two profiles and converts between its
    // own tone passes.
    ASSERT_EQ(1, adjustColoursFromMemory(settings.data(), {srgb, adobe}, {pixels.data(), 10, 6}, workspace, tables,
                                         world, result));
    EXPECT_EQ(0, result);
    EXPECT_EQ(expected, pixels);
    // The result differs from the image without conversion, so the ICC step had a visible effect.
    EXPECT_NE(expectedImage(image, 10, 6, nullptr), pixels);
}

} // namespace
} // namespace zel::test
