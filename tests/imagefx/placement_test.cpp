// With sharpening, the thermal model and the heat steps off, every output
// value is the energy table at the pixel's level, on dot
// floor((HEADW - W) / 2) + XOFF + x; every other dot is 0. The geometries
// include a wide image, a head wider than 2048 dots and hidden columns.
#include <gtest/gtest.h>

#include <algorithm>

#include "imagefx/test_page.h"

namespace {

using namespace zel::imagefx::test;

// One head geometry: the image width, the head width in dots and the horizontal offset. The name
// becomes the suffix of the test instance.
struct Geometry {
    const char* name;
    std::uint16_t width;
    std::uint16_t headWidth;
    std::int16_t xOffset;
};

// gtest prints the parameter with this in failure messages.
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << "W " << g.width << ", HEADW " << g.headWidth << ", XOFF " << g.xOffset;
}

class Placement : public ::testing::TestWithParam<Geometry> {};

TEST_P(Placement, EachDotShowsTheEnergyOfItsColumn) {
    const Geometry g = GetParam();
    const std::uint16_t rows = 3;
    ImageFxSettings s = plainSettings(g.width, rows, g.headWidth, g.xOffset);
    // Distinct tables per plane; level 0 keeps its own entry; entries above 1023 are cut.
    for (int p = 0; p < 4; ++p) {
        // Each plane gets its own table, so a value from the wrong plane or the wrong level shows.
        // For example, plane 2 at level 4 gives 3*4+20+1 = 33.
        for (int v = 0; v < 256; ++v) s.energy[p][v] = static_cast<std::uint16_t>(3 * v + 10 * p + 1);
        // 5000 is above 1023, so any pixel at level 255 must come out as the cut value 1023.
        s.energy[p][255] = 5000;
    }
    // Plane 3 is expected at level 0x34, the low byte of 0x1234.
    s.overcoatLevel = 0x1234;  // only the low byte counts
    std::vector<std::uint8_t> input = randomImage(s, 7);
    // The first ten bytes are set to 0 and the last ten to 255, so level 0's own entry and the cut
    // entry are both tested. The min keeps the fill inside inputs shorter than ten bytes, such as
    // the empty input of "no_columns".
    std::fill_n(input.begin(), std::min<std::size_t>(input.size(), 10), 0);
    std::fill_n(input.rbegin(), std::min<std::size_t>(input.size(), 10), 255);

    const Output out = process(s, input);
    // Example: W 5, HEADW 12, XOFF 3 gives (7 >> 1) + 3 = 6, so columns 0 to 4 land on dots 6 to
    // 10. For W 30, HEADW 20 the shift gives -5, so only columns 5 to 24 are shown.
    const int firstDot = ((g.headWidth - g.width) >> 1) + g.xOffset;
    for (int p = 0; p < 4; ++p)
        for (int y = 0; y < rows; ++y)
            for (int dot = 0; dot < g.headWidth; ++dot) {
                const int x = dot - firstDot;
                short expected = 0;
                // A dot with no image column, or any dot at 2048 or beyond (as on the 2100-dot
                // head), must be 0.
                if (x >= 0 && x < g.width && dot < 2048) {
                    // The input is planar: row y of plane p starts at (p * rows + y) * width.
                    // Plane 3 is the uniform overcoat.
                    const int level = p < 3 ? input[(std::size_t(p) * rows + y) * g.width + x] : 0x34;
                    expected = static_cast<short>(std::min<int>(s.energy[p][level], 1023));
                }
                ASSERT_EQ(out.at(p, y, dot), expected) << "plane " << p << " line " << y << " dot " << dot;
            }
}

// The lambda at the end names each instance after Geometry::name. "last_column_right_of_dot_2047"
// puts its columns on dots 2046 to 2048, and "every_column_hidden" puts them on dots -15 to -6.
INSTANTIATE_TEST_SUITE_P(Geometries, Placement,
                         ::testing::Values(Geometry{"centred_odd_margin", 5, 12, 0},
                                           Geometry{"shifted_right", 5, 12, 3},
                                           Geometry{"shifted_left", 5, 12, -3},
                                           Geometry{"as_wide_as_the_head", 6, 6, 0},
                                           Geometry{"wider_than_the_head", 30, 20, 0},
                                           Geometry{"wider_and_shifted_to_show_its_start", 30, 20, 7},
                                           Geometry{"columns_hidden_left_of_dot_0", 10, 10, -4},
                                           Geometry{"every_column_hidden", 10, 10, -15},
                                           Geometry{"last_column_right_of_dot_2047", 3, 2048, 1024},
                                           Geometry{"head_wider_than_2048_dots", 100, 2100, 900},
                                           Geometry{"full_head", 2048, 2048, 0},
                                           Geometry{"no_columns", 0, 16, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

// With zero rows the call returns 0 even with a null input. The single short keeps its value,
// which shows that nothing was written.
TEST(Placement, NoRowsReadsAndWritesNothing) {
    ImageFxSettings s = plainSettings(8, 0, 16);
    short untouched = 77;
    EXPECT_EQ(ImageProcessing(nullptr, &untouched, &s), 0);
    EXPECT_EQ(untouched, 77);
}

// Each missing pointer gives -1. The output keeps 77 everywhere, so each refusal comes before any
// write.
TEST(Placement, MissingBuffersAreRefused) {
    ImageFxSettings s = plainSettings(4, 2, 8);
    std::vector<std::uint8_t> input(3 * 4 * 2, 1);
    std::vector<short> output(4 * 2 * 8, 77);
    EXPECT_EQ(ImageProcessing(input.data(), output.data(), nullptr), -1);
    EXPECT_EQ(ImageProcessing(nullptr, output.data(), &s), -1);
    EXPECT_EQ(ImageProcessing(input.data(), nullptr, &s), -1);
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](short v) { return v == 77; }));
}

} // namespace
