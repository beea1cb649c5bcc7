// Building, releasing and applying the colour world: against a double for
// the rules, and against the real libcolorxform.so with real profiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "linked_colour_library.h"
#include "pipeline_fixtures.h"
#include "support/temp_dir.h"
#include "zelusb/pipeline/colour_world.h"

namespace {

using zel::ColourWorld;
using zel::test::Bytes;
using zel::test::ColourDouble;

// The double keeps its counters and settings as static members shared by all tests, so SetUp
// resets them. library and lock are declared before world, which keeps references to them, so they
// are built first.
class ColourWorldRules : public ::testing::Test {
protected:
    void SetUp() override { ColourDouble::reset(); }
    zel::ColourEntryPoints library = ColourDouble::entryPoints();
    std::mutex lock;
    ColourWorld world{library, lock};
    zel::ChannelTables output;
};

TEST_F(ColourWorldRules, BuildCodesFollowThePathsAndColourSpaces) {
    struct Case {
        const char* source;
        const char* destination;
        zel::ResultCode code;
        bool present;
    };
    // The double knows the names "rgb", "cmyk" and "fail". A name that fails to open gives 1005.
    // CMYK on either side, or a null or empty path with the other side set, gives 1006.
    const Case cases[] = {
        {"rgb", "rgb", 0, true},      {"rgb", nullptr, 1006, false},  {nullptr, "rgb", 1006, false},
        {"", "rgb", 1006, false},     {"fail", "rgb", 1005, false},   {"rgb", "fail", 1005, false},
        {"cmyk", "rgb", 1006, false}, {"rgb", "cmyk", 1006, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.configure(c.source, c.destination, 1, output), c.code) << c.source << " " << c.destination;
        EXPECT_EQ(world.present(), c.present);
        // Every profile opened is closed again, on every path.
        EXPECT_EQ(ColourDouble::opened, ColourDouble::closed);
    }
    // Two null paths succeed and leave no world.
    EXPECT_TRUE(world.configure(nullptr, nullptr, 0, output) == 0 && !world.present());
}

TEST_F(ColourWorldRules, ABuildReplacesTheWorldAndStoresTheIntent) {
    ASSERT_EQ(world.configure("rgb", "rgb", 2, output), 0);
    EXPECT_EQ(world.intent(), 2);
    EXPECT_TRUE(world.bothRgb());
    ASSERT_EQ(world.configure("rgb", "rgb", 9, output), 0);
    // An intent of 9 is stored as 0.
    EXPECT_EQ(world.intent(), 0);
    // The second build disposed the first world.
    EXPECT_EQ(ColourDouble::disposed, 1);
    world.release(false);
    EXPECT_FALSE(world.present());
    // release(false) drops the world without disposing it.
    EXPECT_EQ(ColourDouble::disposed, 1);
}

TEST_F(ColourWorldRules, AWorldTheLibraryCannotConvertWithIsReportedAndDropped) {
    // The library's status −1 and −2 map to 1005, and −3 maps to 1000. Each failed build still
    // disposes the world it made.
    for (auto [status, code] : {std::pair{-1, 1005}, {-2, 1005}, {-3, 1000}}) {
        ColourDouble::status = status;
        const int disposedBefore = ColourDouble::disposed;
        EXPECT_EQ(world.configure("rgb", "rgb", 0, output), code) << status;
        EXPECT_FALSE(world.present());
        EXPECT_EQ(ColourDouble::disposed, disposedBefore + 1);
    }
}

TEST_F(ColourWorldRules, WithoutTheLibraryNothingIsBuiltOrApplied) {
    zel::ColourEntryPoints none;
    ColourWorld unbound(none, lock);
    // Without loaded entry points, nothing is built, and apply leaves the pixels untouched.
    EXPECT_EQ(unbound.configure("rgb", "rgb", 0, output), 1003);
    Bytes px = {1, 2, 3};
    EXPECT_FALSE(unbound.apply(px.data(), 1, 1));
    EXPECT_EQ(px, (Bytes{1, 2, 3}));
}

TEST_F(ColourWorldRules, ApplyConvertsInPlaceAndRefusesFourBytePixels) {
    Bytes px = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(world.apply(px.data(), 2, 1));
    ASSERT_EQ(world.configure("rgb", "rgb", 0, output), 0);
    EXPECT_TRUE(world.apply(px.data(), 2, 1));
    // The double's conversion inverts each byte: 1 becomes 254.
    EXPECT_EQ(px, (Bytes{254, 253, 252, 251, 250, 249}));
    ColourDouble::outComponents = 4;
    // When the world reports four output components, apply refuses and leaves the buffer as it
    // was.
    EXPECT_FALSE(world.apply(px.data(), 2, 1));
    EXPECT_EQ(px[0], 254);
}

TEST(ColourWorldTableBlock, CarriesTheOutputTablesInItsMiddleThree) {
    std::uint8_t r[256], g[256], b[256];
    for (int i = 0; i < 256; ++i) r[i] = 1, g[i] = 2, b[i] = 3;
    zel::ChannelTables t;
    t.assign(r, g, b);
    std::uint8_t block[ColourWorld::kTableBlockSize];
    ColourWorld::fillTableBlock(block, t);
    for (int i = 0; i < 256; ++i) {
        // The first and last 256 bytes are identity ramps, and the r, g and b tables sit between
        // them.
        ASSERT_EQ(block[i], i);
        ASSERT_EQ(block[256 + i], 1);
        ASSERT_EQ(block[512 + i], 2);
        ASSERT_EQ(block[768 + i], 3);
        ASSERT_EQ(block[1024 + i], i);
    }
}

constexpr const char* kSrgb = "/usr/share/color/icc/colord/sRGB.icc";
constexpr const char* kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
constexpr const char* kCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

TEST(ColourWorldWithLibrary, ConvertsLikeTheLibraryAndChecksColourSpaces) {
    for (const char* p : {kSrgb, kAdobeRgb, kCmyk})
        ASSERT_TRUE(std::filesystem::exists(p)) << p << " missing: scripts/install-deps installs it";
    const zel::ColourEntryPoints library = zel::test::linkedColourLibrary();
    std::mutex lock;
    ColourWorld world(library, lock);
    zel::ChannelTables output;
    // sRGB to CMYK is refused by the colour-space check, and an unopenable profile gives 1005.
    EXPECT_EQ(world.configure(kSrgb, kCmyk, 0, output), 1006);
    EXPECT_FALSE(world.present());
    EXPECT_EQ(world.configure(kSrgb, "/nonexistent.icc", 0, output), 1005);
    ASSERT_EQ(world.configure(kSrgb, kAdobeRgb, 0, output), 0);

    const Bytes image = zel::test::randomBytes(64 * 5 * 3, 11);
    Bytes converted = image;
    ASSERT_TRUE(world.apply(converted.data(), 64, 5));
    Bytes expected(image.size());
    // 64 pixels per row, 5 rows, 3 bytes per pixel and 64 × 3 = 192 bytes per row.
    const SDKCMPixelMap in{64, 5, 3, 192, const_cast<std::uint8_t*>(image.data())};
    SDKCMPixelMap out{64, 5, 3, 192, expected.data()};
    // apply must give exactly the bytes that the library's own call produces on the same input.
    ASSERT_EQ(SDKCMMatchPixelMap(1, &in, &out), 0);
    EXPECT_EQ(converted, expected);
    // sRGB to Adobe RGB changes at least some bytes.
    EXPECT_NE(converted, image);
    world.release();
    // After release, apply refuses.
    EXPECT_FALSE(world.apply(converted.data(), 64, 5));
}

TEST(ColourWorldWithLibrary, AProfileTheTransformCannotUseIsReported) {
    // sRGB relabelled as a device link: an RGB profile that cannot be a
    // destination.
    zel::test::TempDir dir;
    std::ifstream in(kSrgb, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 128u);
    // In the ICC header, bytes 12..15 hold the profile class, and "link" marks a device link.
    bytes.replace(12, 4, "link");
    const std::string link = (dir / "link.icc").string();
    std::ofstream(link, std::ios::binary) << bytes;

    const zel::ColourEntryPoints library = zel::test::linkedColourLibrary();
    std::mutex lock;
    ColourWorld world(library, lock);
    EXPECT_EQ(world.configure(kSrgb, link.c_str(), 0, zel::ChannelTables{}), 1005);
    EXPECT_FALSE(world.present());
}

} // namespace
