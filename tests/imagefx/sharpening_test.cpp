// Neighbour sharpening: the dead zone decides between pulling a pixel towards
// its neighbour and pushing it away; a one-row plane is its own neighbour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imagefx/test_page.h"

namespace {

using namespace zel::imagefx::test;

enum class Direction { Horizontal, Vertical };

struct DeadZoneCase {
    Direction direction;
    int difference;  // centre level minus neighbour level
    int expectedLevel;
};

std::ostream& operator<<(std::ostream& out, const DeadZoneCase& c) {
    return out << "difference " << c.difference << " -> level " << c.expectedLevel;
}

class DeadZone : public ::testing::TestWithParam<DeadZoneCase> {};

// A centre pixel of level 100 between two neighbours of level 100 - d, weight
// 1 (128/128) on that pair: c = 100 + 2 S(d). The energy table shows c.
TEST_P(DeadZone, SmallDifferencesPullLargeOnesPush) {
    const DeadZoneCase c = GetParam();
    const bool horizontal = c.direction == Direction::Horizontal;
    ImageFxSettings s = plainSettings(horizontal ? 3 : 1, horizontal ? 1 : 3, 3);
    s.sharpening = 1;
    for (int p = 0; p < 4; ++p) {
        s.threshold[p] = 10;
        (horizontal ? s.kx : s.ky)[p] = 128;
    }
    const auto n = static_cast<std::uint8_t>(100 - c.difference);
    const std::vector<std::uint8_t> plane = {n, 100, n};
    std::vector<std::uint8_t> input;
    for (int p = 0; p < 3; ++p) input.insert(input.end(), plane.begin(), plane.end());

    const Output out = process(s, input);
    for (int p = 0; p < 3; ++p) {
        const short centre = horizontal ? out.at(p, 0, 1) : out.at(p, 1, 1);
        EXPECT_EQ(centre, c.expectedLevel) << "plane " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(ThresholdTen, DeadZone,
                         ::testing::Values(DeadZoneCase{Direction::Horizontal, 9, 82},    // towards 91
                                           DeadZoneCase{Direction::Horizontal, -9, 118},  // towards 109
                                           DeadZoneCase{Direction::Horizontal, 10, 120},  // away from 90
                                           DeadZoneCase{Direction::Horizontal, -10, 80},  // away from 110
                                           DeadZoneCase{Direction::Vertical, 9, 82},
                                           DeadZoneCase{Direction::Vertical, -9, 118},
                                           DeadZoneCase{Direction::Vertical, 10, 120},
                                           DeadZoneCase{Direction::Vertical, -10, 80}),
                         [](const auto& test) {
                             const DeadZoneCase& c = test.param;
                             return std::string(c.direction == Direction::Horizontal ? "horizontal_" : "vertical_") +
                                    (c.difference < 0 ? "minus_" : "plus_") + std::to_string(std::abs(c.difference));
                         });

TEST(Sharpening, SharpenedLevelsAreCutTo255AndRaisedTo1AndZeroStaysZero) {
    ImageFxSettings s = plainSettings(5, 1, 5);
    s.sharpening = 1;
    for (int p = 0; p < 4; ++p) s.kx[p] = 1024;  // weight 8
    // 200 between 0 and 0 -> far above 255; 1 between 255s -> far below 1; 0 stays 0.
    const std::vector<std::uint8_t> plane = {0, 200, 0, 1, 255};
    std::vector<std::uint8_t> input;
    for (int p = 0; p < 3; ++p) input.insert(input.end(), plane.begin(), plane.end());
    for (int p = 0; p < 4; ++p) s.energy[p][0] = 500;

    const Output out = process(s, input);
    EXPECT_EQ(out.at(0, 0, 0), 500);
    EXPECT_EQ(out.at(0, 0, 1), 255);
    EXPECT_EQ(out.at(0, 0, 2), 500);
    EXPECT_EQ(out.at(0, 0, 3), 1);
}

// Vertical weight only: with the row as its own neighbour above and below,
// nothing changes; zero rows above or below would triple each level.
TEST(Sharpening, OneRowPlaneIsItsOwnNeighbourAboveAndBelow) {
    ImageFxSettings s = plainSettings(3, 1, 3);
    s.sharpening = 1;
    for (int p = 0; p < 4; ++p) s.ky[p] = 128;
    const std::vector<std::uint8_t> input = {50, 60, 70, 1, 2, 3, 30, 20, 10};
    const Output out = process(s, input);
    for (int p = 0; p < 3; ++p)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(out.at(p, 0, x), input[p * 3 + x]) << "plane " << p;
}

// The rows below the last one repeat it, the row above the first one is the
// first one: a vertical ramp keeps its first and last rows.
TEST(Sharpening, FirstAndLastRowsAreTheirOwnOuterNeighbours) {
    ImageFxSettings s = plainSettings(1, 4, 1);
    s.sharpening = 1;
    for (int p = 0; p < 4; ++p) s.ky[p] = 128;
    const std::vector<std::uint8_t> plane = {40, 80, 120, 160};
    std::vector<std::uint8_t> input;
    for (int p = 0; p < 3; ++p) input.insert(input.end(), plane.begin(), plane.end());
    const Output out = process(s, input);
    // Row 0: S(0) + S(-40) = -40, 0 raised to 1; row 1: S(40) + S(-40) = 0; row 3: S(40) + S(0) = 40.
    EXPECT_EQ(out.at(0, 0, 0), 1);
    EXPECT_EQ(out.at(0, 1, 0), 80);
    EXPECT_EQ(out.at(0, 2, 0), 120);
    EXPECT_EQ(out.at(0, 3, 0), 200);
}

} // namespace
