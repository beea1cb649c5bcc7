// The seam correction: its tables, where it finds seams, and what it
// changes.
#include <gtest/gtest.h>

#include "pipeline_fixtures.h"
#include "zelusb/pipeline/seam_correction.h"
#include "zelusb/pipeline/seam_tables.h"

namespace {

using zel::SeamTables;
using zel::test::Bytes;

TEST(SeamTables, WeightFallsFromFullToZero) {
    const SeamTables& t = SeamTables::instance();
    for (int k : {-5, 0, 5}) EXPECT_EQ(t.weight(k), 1000);
    for (auto [k, w] : {std::pair{6, 972}, {10, 859}, {40, 16}, {41, 0}, {255, 0}}) {
        EXPECT_EQ(t.weight(k), w) << k;
        EXPECT_EQ(t.weight(-k), w) << -k;
    }
}

TEST(SeamTables, PassThroughTheGivenRows) {
    const SeamTables& t = SeamTables::instance();
    using Row = SeamTables::Row;
    const Row zero{};
    struct Given {
        int idx;
        Row falling, rising;
    };
    const Given given[] = {
        {0, zero, {12, -6, -5, -4, 0}},
        {17, {3, 2, -1, 0, 0}, {14, -4, -3, -2, 1}},
        {102, {12, 11, -1, 0, 0}, {12, 5, 5, 5, 6}},
        {187, {22, 22, 0, 0, 0}, {12, 12, 12, 12, 15}},
        {255, zero, zero},
        {323, {5, 4, 3, 0, 0}, {10, 9, 8, 5, 3}},
        {391, {9, 9, 0, 0, 0}, {10, 5, 3, 1, -1}},
        {510, zero, zero},
    };
    for (const Given& g : given) {
        EXPECT_EQ(t.falling(g.idx), g.falling) << g.idx;
        EXPECT_EQ(t.rising(g.idx), g.rising) << g.idx;
    }
}

TEST(SeamTables, ZeroRowsStayZeroAndTheRestIsSmooth) {
    const SeamTables& t = SeamTables::instance();
    const SeamTables::Row zero{};
    for (int i : {0, 1, 2, 254, 255, 256, 257, 504, 505, 506, 507, 508, 509, 510}) EXPECT_EQ(t.falling(i), zero) << i;
    for (int i : {254, 255, 256, 257, 507, 508, 509, 510}) EXPECT_EQ(t.rising(i), zero) << i;
    // Between the fixed rows the coefficients change by at most one or two
    // per row and stay within the range of the rows around them.
    for (int i = 0; i + 1 < SeamTables::kRows; ++i)
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_LE(std::abs(t.falling(i + 1)[k] - t.falling(i)[k]), 2) << i << " " << k;
            EXPECT_LE(std::abs(t.rising(i + 1)[k] - t.rising(i)[k]), 2) << i << " " << k;
            EXPECT_LE(std::abs(t.falling(i)[k]), 22);
            EXPECT_LE(std::abs(t.rising(i)[k]), 15);
        }
}

// A sheet of `rows` rows of `width` pixels whose rows take the given grey
// levels (all three channels alike).
Bytes greyRows(std::uint32_t width, const std::vector<std::uint8_t>& levels) {
    Bytes sheet;
    for (std::uint8_t v : levels) sheet.insert(sheet.end(), std::size_t{width} * 3, v);
    return sheet;
}

std::vector<std::uint8_t> levels(std::initializer_list<std::pair<std::uint32_t, std::uint8_t>> runs) {
    std::vector<std::uint8_t> out;
    for (auto [n, v] : runs) out.insert(out.end(), n, v);
    return out;
}

TEST(SeamCorrection, ShortSheetsHaveNoCandidates) {
    zel::SeamCorrection seams;
    for (std::uint32_t rows : {1u, 4u, 10u}) {
        Bytes sheet = greyRows(16, levels({{6, 0}, {rows > 6 ? rows - 6 : 0, 200}}));
        sheet.resize(std::size_t{16} * 3 * rows, 0);
        ASSERT_EQ(seams.run(sheet.data(), 16, rows), 0);
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(seams.corrected(c).empty()) << rows;
    }
    // Eleven rows leave room for a step at row 6.
    Bytes sheet = greyRows(16, levels({{6, 0}, {5, 200}}));
    ASSERT_EQ(seams.run(sheet.data(), 16, 11), 0);
    EXPECT_EQ(seams.corrected(0), (std::vector<std::uint32_t>{6}));
    // Narrower than eight pixels: no reduced columns, no candidates.
    Bytes narrow = greyRows(7, levels({{6, 0}, {10, 200}}));
    ASSERT_EQ(seams.run(narrow.data(), 7, 16), 0);
    EXPECT_TRUE(seams.corrected(0).empty());
}

TEST(SeamCorrection, TheLargerStepWithinFourRowsKeepsItsMark) {
    // Steps of 30 (step squared 900) at row 15 and 40 (1600) at row 18.
    Bytes sheet = greyRows(64, levels({{15, 100}, {3, 130}, {22, 170}}));
    zel::SeamCorrection seams;
    ASSERT_EQ(seams.run(sheet.data(), 64, 40), 0);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(seams.corrected(c), (std::vector<std::uint32_t>{18}));
}

TEST(SeamCorrection, FlatColumnsArePulledTowardsTheChosenLevel) {
    // Columns 0-7 step from 0 to 250 at row 20; columns 8-15 stay at 20, so
    // they are flat (roughness 0) and the level below the step wins.
    const std::uint32_t width = 16, rows = 40, y = 20;
    Bytes sheet(std::size_t{width} * rows * 3);
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                sheet[(r * width + x) * 3 + c] = x >= 8 ? 20 : (r < y ? 0 : 250);
    const Bytes original = sheet;
    zel::SeamCorrection seams;
    ASSERT_EQ(seams.run(sheet.data(), width, rows), 0);
    ASSERT_EQ(seams.corrected(0), (std::vector<std::uint32_t>{y}));

    // step = (250 + 0) / 2 = 125 > 0: rising table; chosen 0, other 250:
    // idx = 5, level = 5; w(level - 20) = w(-15).
    const SeamTables& t = SeamTables::instance();
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t i = (r * width + x) * 3;
            int expected = original[i];
            if (x >= 8 && r >= y && r < y + 5) {
                const int delta = ((125 * t.rising(5)[r - y] * 128) >> 7) >> 8;
                expected = std::clamp(20 + delta * t.weight(-15) / 1000, 0, 255);
            }
            ASSERT_EQ(sheet[i], expected) << "row " << r << " column " << x;
            ASSERT_EQ(sheet[i + 2], sheet[i]);
        }
    EXPECT_NE(sheet, original);
}

} // namespace
