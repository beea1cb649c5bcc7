// Pages through the processing paths, end to end: what the emulated printer
// received compared byte for byte with the conversion the page should have
// had - colour matching with real profiles (converted again by a second,
// separate copy of colorxform), profiles that cannot be used, a two-panel
// sheet whose seams are corrected, and a sharpened page of a single row.
#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "colorxform.h"
#include "printing_fixture.h"
#include "support/temp_dir.h"
#include "zelusb/pipeline/seam_correction.h"

namespace {

using zel::test::Bytes;
using zel::test::Medium;
using zel::test::pattern;

constexpr const char* kSrgb = "/usr/share/color/icc/colord/sRGB.icc";
constexpr const char* kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
constexpr const char* kProPhoto = "/usr/share/color/icc/colord/ProPhotoRGB.icc";
constexpr Medium kSmall{'A', 64, 16, 0};

Bytes swappedPixels(Bytes b) {
    for (std::size_t i = 0; i + 2 < b.size(); i += 3) std::swap(b[i], b[i + 2]);
    return b;
}

// libcolorxform.so loaded once more by its path in the build, next to the
// copy the library loaded: a colour world of its own that converts the
// expected page without touching the library's.
class ReferenceColour {
public:
    explicit ReferenceColour(const zel::test::LibrarySet& libs) {
        handle_ = dlopen(ZELUSB_TEST_LIB_DIR "/libcolorxform.so", RTLD_NOW | RTLD_LOCAL);
        void* librarys = dlopen((libs.dir() / "libcolorxform.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        separate_ = handle_ && librarys && handle_ != librarys;
        if (librarys) dlclose(librarys);
    }
    ~ReferenceColour() {
        if (handle_) dlclose(handle_);
    }
    ReferenceColour(const ReferenceColour&) = delete;
    ReferenceColour& operator=(const ReferenceColour&) = delete;

    // Whether this copy is apart from the library's.
    bool separate() const { return separate_; }

    // `pixels` (R, G, B) converted from `source` to `destination`; empty
    // when the conversion failed.
    Bytes convert(const char* source, const char* destination, Bytes pixels) const {
        auto open = fn<decltype(SDKCMOpenProfile)>("SDKCMOpenProfile");
        SDKCMProfile from = nullptr, to = nullptr;
        if (open(source, &from) != 0 || open(destination, &to) != 0) return {};
        fn<decltype(SDKCMCreateColorWorld)>("SDKCMCreateColorWorld")(0, &from, 0, &to, nullptr);
        SDKCMPixelMap map{static_cast<std::uint32_t>(pixels.size() / 3), 1, 3, 0, pixels.data()};
        const int status = fn<decltype(SDKCMMatchPixelMap)>("SDKCMMatchPixelMap")(SDKCM_COLOR_WORLD, &map, &map);
        fn<decltype(SDKCMDisposeColorWorld)>("SDKCMDisposeColorWorld")(SDKCM_COLOR_WORLD);
        return status == SDKCM_OK ? pixels : Bytes{};
    }

private:
    template <class F>
    F* fn(const char* name) const {
        return reinterpret_cast<F*>(dlsym(handle_, name));
    }

    void* handle_ = nullptr;
    bool separate_ = false;
};

class PrintPaths : public zel::test::Printing {
protected:
    // Prints `page` on the small medium; what the printer received.
    Bytes printSmall(const Bytes& page, unsigned number) {
        const unsigned short id = openPage();
        writeAll(page);
        closePage();
        return received(number, id, page.size());
    }

    unsigned short icc(const char* source, const char* destination) {
        unsigned short code = 0xFFFF;
        const int ok = setIcctable(source, destination, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &code);
        EXPECT_EQ(ok, code == 0 ? 1 : 0);
        return code;
    }
};

struct ProfileCase {
    const char* name;
    const char* source;
    const char* destination;
    unsigned short format;  // 3: R, G, B; 4: B, G, R
};

class ColourMatching : public PrintPaths, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ColourMatching, PrintsColorxformsOwnConversionOfThePage) {
    const ProfileCase& c = GetParam();
    startPrinting();
    addMedium(0, kSmall, kSmall.height);
    selectMedium(kSmall, c.format);
    ASSERT_EQ(icc(c.source, c.destination), 0);
    const Bytes page = pattern(std::size_t{kSmall.width} * 3 * kSmall.height, 21);
    const Bytes got = printSmall(page, 1);

    ReferenceColour reference(*libs);
    ASSERT_TRUE(reference.separate());
    const Bytes expected = reference.convert(c.source, c.destination, c.format == 4 ? swappedPixels(page) : page);
    ASSERT_EQ(expected.size(), page.size());
    EXPECT_NE(expected, page);
    EXPECT_TRUE(got == expected);
    close();
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ColourMatching,
    ::testing::Values(ProfileCase{"SrgbToAdobeRgb", kSrgb, kAdobeRgb, 3},
                      ProfileCase{"AdobeRgbToProPhotoFromBgr", kAdobeRgb, kProPhoto, 4}),
    [](const auto& test) { return std::string(test.param.name); });

// The colour adjustment's ICC step leaves its colour world in force for later
// pages, whatever the size of the image it adjusted: also after an empty one.
TEST_F(PrintPaths, AColourAdjustmentOfAnEmptyImagePutsItsColourWorldInForce) {
    startPrinting();
    addMedium(0, kSmall, kSmall.height);
    selectMedium(kSmall);
    auto adjustEx = libs->fn<decltype(zelusb_color_adjustmentEx)>("zelusb_color_adjustmentEx");
    // ICC matching on, tone adjustment and unsharp mask off.
    const unsigned char settings[16] = {0x10, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0};
    unsigned short code = 0xFFFF;
    ASSERT_EQ(adjustEx(reinterpret_cast<const char*>(settings), kSrgb, kAdobeRgb, 0, 0, nullptr, 0, &code), 1);
    ASSERT_EQ(code, 0);
    const Bytes page = pattern(std::size_t{kSmall.width} * 3 * kSmall.height, 23);
    const Bytes got = printSmall(page, 1);

    ReferenceColour reference(*libs);
    ASSERT_TRUE(reference.separate());
    const Bytes expected = reference.convert(kSrgb, kAdobeRgb, page);
    ASSERT_EQ(expected.size(), page.size());
    EXPECT_TRUE(got == expected) << (got == page ? "the page was printed unmatched" : "other bytes");
    close();
}

// Broken copies of sRGB's profile: cut short, or with a tag whose contents
// are not of any known type (the header alone looks fine).
enum class Damage { Truncated, UnreadableTag };

std::filesystem::path brokenProfile(const zel::test::TempDir& dir, Damage damage) {
    std::ifstream in(kSrgb, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    if (damage == Damage::Truncated) {
        bytes.resize(bytes.size() / 2);
    } else {
        // The first tag of the tag table (count at 128, 12-byte entries from
        // 132: signature, offset, size, big-endian): its type signature.
        const std::size_t offset = std::size_t{bytes[136]} << 24 | std::size_t{bytes[137]} << 16 |
                                   std::size_t{bytes[138]} << 8 | bytes[139];
        for (std::size_t i = 0; i < 4; ++i) bytes.at(offset + i) = 'Q';
    }
    const auto path = dir / (damage == Damage::Truncated ? "truncated.icc" : "unreadable-tag.icc");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A profile that cannot be used is reported where the colour world is set
// up, and the world set up before it is gone: the next page is printed as
// the caller wrote it, as the failure told, never silently half-matched.
TEST_F(PrintPaths, ABrokenProfileIsReportedWhenSetAndNoColourWorldIsLeft) {
    startPrinting();
    ASSERT_EQ(sim->ctl(0, {"set", "print-time", "1"}), 0);  // one page after another
    addMedium(0, kSmall, kSmall.height);
    selectMedium(kSmall);
    zel::test::TempDir dir;
    const Bytes page = pattern(std::size_t{kSmall.width} * 3 * kSmall.height, 22);
    unsigned number = 0;
    for (const Damage damage : {Damage::Truncated, Damage::UnreadableTag}) {
        const std::string broken = brokenProfile(dir, damage).string();
        for (const bool brokenSource : {true, false}) {
            SCOPED_TRACE(broken + (brokenSource ? " as source" : " as destination"));
            ASSERT_EQ(icc(kSrgb, kAdobeRgb), 0);
            EXPECT_EQ(icc(brokenSource ? broken.c_str() : kSrgb, brokenSource ? kAdobeRgb : broken.c_str()),
                      ZELUSB_E_FILE);
            EXPECT_TRUE(printSmall(page, ++number) == page);
        }
    }
    close();
}

// A two-panel sheet with a soft step inside its top panel (80 above, 40
// below, flat on both sides): a seam in a flat area, which the correction
// softens in (some of) the five rows from the step on. The steps into and out of the
// white gap are too sharp for a flat area and stay as they are.
TEST_F(PrintPaths, ATwoPanelSheetIsPrintedWithItsSeamsCorrected) {
    constexpr Medium kPanels{0x30, 64, 1236, 2};
    constexpr unsigned kGap = 22, kLength = 2494, kStep = 600;
    startPrinting();
    addMedium(0, kPanels, kLength);
    selectMedium(kPanels);
    const std::size_t row = std::size_t{kPanels.width} * 3;
    const Bytes first(row * kPanels.height, 128);
    Bytes second(row * kPanels.height, 40);
    std::fill(second.begin(), second.begin() + row * kStep, 80);
    // Top to bottom: the second panel, the white gap, the first panel.
    Bytes sheet = second;
    sheet.insert(sheet.end(), row * kGap, 0xFF);
    sheet.insert(sheet.end(), first.begin(), first.end());
    Bytes corrected = sheet;
    zel::SeamCorrection seams;
    ASSERT_EQ(seams.run(corrected.data(), kPanels.width, kLength), 0);
    for (std::size_t y = 0; y < kLength; ++y) {
        const bool same = std::equal(sheet.begin() + y * row, sheet.begin() + (y + 1) * row,
                                     corrected.begin() + y * row);
        if (y == kStep) {
            EXPECT_FALSE(same) << "the step's row is not corrected";
        } else if (y < kStep || y >= kStep + 5) {
            EXPECT_TRUE(same) << "row " << y << " is no seam row";
        }
    }

    const unsigned short id = openPage();
    writeAll(first);
    writeAll(second);
    closePage();
    EXPECT_TRUE(received(1, id, corrected.size()) == corrected);
    close();
}

// A one-row page filtered alone: white above, below and beside it.
Bytes sharpenedAlone(const Bytes& row, const std::array<int, 9>& k) {
    const int width = static_cast<int>(row.size() / 3);
    const auto at = [&](int x, int c) { return x < 0 || x >= width ? 255 : int{row[std::size_t(x) * 3 + c]}; };
    Bytes out(row.size());
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) {
            const int v = (k[0] + k[1] + k[2] + k[6] + k[7] + k[8]) * 255 + k[3] * at(x - 1, c) + k[4] * at(x, c) +
                          k[5] * at(x + 1, c);
            out[std::size_t(x) * 3 + c] = static_cast<unsigned char>(std::clamp(v / 100, 0, 255));
        }
    }
    return out;
}

struct KernelCase {
    const char* name;
    std::array<int, 9> k;
};

class OneRowPages : public PrintPaths, public ::testing::WithParamInterface<KernelCase> {};

// The filter emits a row once it has seen the next: the page's only row
// comes out at the end-of-page turn, and nothing else does.
TEST_P(OneRowPages, EmitTheirRowAtTheEndOfPageTurn) {
    constexpr Medium kOneRow{'A', 64, 1, 0};
    startPrinting();
    addMedium(0, kOneRow, 1);
    selectMedium(kOneRow);
    setmtf(GetParam().k.data());
    const Bytes row = pattern(std::size_t{kOneRow.width} * 3, 23);
    const Bytes expected = sharpenedAlone(row, GetParam().k);
    ASSERT_NE(expected, row);
    EXPECT_TRUE(printSmall(row, 1) == expected);
    close();
}

INSTANTIATE_TEST_SUITE_P(Kernels, OneRowPages,
                         ::testing::Values(KernelCase{"DoubleCentre", {0, 0, 0, 0, 200, 0, 0, 0, 0}},
                                           KernelCase{"FiveTapCross", {0, -10, 0, -10, 150, -10, 0, -10, 0}},
                                           KernelCase{"NineTaps", {-10, -5, -10, -5, 150, -5, -10, -5, -10}}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
