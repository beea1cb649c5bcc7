// Collecting two and three panels into a sheet.
#include <gtest/gtest.h>

#include "pipeline_fixtures.h"
#include "zelusb/pipeline/panel_sheet.h"

namespace {

using Outcome = zel::PanelSheet::Outcome;
using zel::test::Bytes;

// One panel as RGB bytes, three per pixel, every byte set to value so its rows can be told apart
// on the sheet; panel(5, 4, 1) is 60 bytes of 1.
Bytes panel(std::uint32_t width, std::uint32_t height, std::uint8_t value) {
    return Bytes(std::size_t{width} * height * 3, value);
}

// The sheet's rows, one value per row (every byte of a row must agree).
std::vector<int> rowValues(std::span<std::uint8_t> sheet, std::uint32_t width) {
    std::vector<int> rows;
    const std::size_t row = std::size_t{width} * 3;
    // Walks the sheet one row at a time. A row whose bytes differ makes the whole result empty, so
    // a mixed row fails the comparison instead of being read by its first byte.
    for (std::size_t r = 0; r * row < sheet.size(); ++r) {
        const std::uint8_t v = sheet[r * row];
        for (std::size_t i = 0; i < row; ++i)
            if (sheet[r * row + i] != v) return {};
        rows.push_back(v);
    }
    return rows;
}

// Expands (count, value) pairs into one value per row: runs({{4, 2}, {2, 255}}) gives four 2s,
// then two 255s.
std::vector<int> runs(std::initializer_list<std::pair<int, int>> list) {
    std::vector<int> out;
    for (auto [n, v] : list) out.insert(out.end(), static_cast<std::size_t>(n), v);
    return out;
}

TEST(PanelSheet, StacksPanelsBottomUpWithWhiteGaps) {
    struct Case {
        zel::PanelSheet::Geometry g;
        std::vector<int> rows;
    };
    // Each geometry is width, panel height, gap, print length and panel count, in that order.
    // Panel p is filled with p, so the last panel shows at the top, the first at the bottom, and
    // 255 marks white. {5, 4, 2, 10, 2} fills exactly 4 + 2 + 4 = 10 rows. The last two cases
    // leave 4 white rows, or drop the first panel whole.
    const Case cases[] = {
        // Two panels: second on top, gap, first at the bottom.
        {{5, 4, 2, 10, 2}, runs({{4, 2}, {2, 255}, {4, 1}})},
        // Three panels: third, gap, second, gap, first.
        {{3, 4, 2, 16, 3}, runs({{4, 3}, {2, 255}, {4, 2}, {2, 255}, {4, 1}})},
        // A stack shorter than the page: white rows below it.
        {{3, 4, 2, 14, 2}, runs({{4, 2}, {2, 255}, {4, 1}, {4, 255}})},
        // A stack taller than the page: cut off at the bottom.
        {{3, 4, 2, 12, 3}, runs({{4, 3}, {2, 255}, {4, 2}, {2, 255}})},
    };
    for (const Case& c : cases) {
        zel::PanelSheet sheet;
        for (std::uint32_t p = 1; p <= c.g.panels; ++p) {
            const Bytes data = panel(c.g.width, c.g.panelHeight, static_cast<std::uint8_t>(p));
            // Only the panel that brings the count up to panels reports Complete; every earlier
            // one reports Collected.
            ASSERT_EQ(sheet.add(c.g, data.data(), data.size()), p < c.g.panels ? Outcome::Collected : Outcome::Complete);
        }
        EXPECT_EQ(rowValues(sheet.sheet(), c.g.width), c.rows) << c.g.panels << " panels, " << c.g.printLength;
    }
}

// A page holds one sheet: once it is complete, no panel of any size is taken
// until the next page starts.
TEST(PanelSheet, AFullSheetTakesNoFurtherPanelUntilReset) {
    for (const zel::PanelSheet::Geometry g : {zel::PanelSheet::Geometry{5, 4, 2, 10, 2}, {3, 4, 2, 16, 3}}) {
        // The same geometry with one more row per panel. Before completion a panel of another size
        // starts a new sheet, but a full sheet refuses it too.
        const zel::PanelSheet::Geometry other{g.width, g.panelHeight + 1, g.gap, g.printLength, g.panels};
        zel::PanelSheet sheet;
        for (std::uint32_t p = 1; p <= g.panels; ++p) {
            const Bytes data = panel(g.width, g.panelHeight, static_cast<std::uint8_t>(p));
            sheet.add(g, data.data(), data.size());
        }
        const std::vector<int> rows = rowValues(sheet.sheet(), g.width);
        const Bytes more = panel(g.width, g.panelHeight, 77), larger = panel(g.width, g.panelHeight + 1, 78);
        EXPECT_EQ(sheet.add(g, more.data(), more.size()), Outcome::SheetFull) << g.panels << " panels";
        EXPECT_EQ(sheet.add(other, larger.data(), larger.size()), Outcome::SheetFull) << g.panels << " panels";
        EXPECT_EQ(rowValues(sheet.sheet(), g.width), rows) << g.panels << " panels";
        sheet.reset();
        // After reset the same panel starts a new sheet, so it is Collected rather than Complete.
        EXPECT_EQ(sheet.add(g, more.data(), more.size()), Outcome::Collected) << g.panels << " panels";
    }
}

// A complete sheet that could not be sent gives its last panel back: writing
// it again completes the sheet again.
TEST(PanelSheet, ALastPanelGivenBackCompletesTheSheetAgain) {
    const zel::PanelSheet::Geometry g{3, 4, 2, 10, 2};
    zel::PanelSheet sheet;
    const Bytes first = panel(3, 4, 1), second = panel(3, 4, 2);
    sheet.add(g, first.data(), first.size());
    ASSERT_EQ(sheet.add(g, second.data(), second.size()), Outcome::Complete);
    // Taking back the second panel leaves only the first panel's 36 bytes (3 × 4 × 3) collected.
    sheet.giveBackLastPanel();
    EXPECT_EQ(sheet.collectedBytes(), first.size());
    ASSERT_EQ(sheet.add(g, second.data(), second.size()), Outcome::Complete);
    EXPECT_EQ(rowValues(sheet.sheet(), 3), runs({{4, 2}, {2, 255}, {4, 1}}));
}

TEST(PanelSheet, TheDocumentedThreePanelMediaGives3752Rows) {
    // 3 × 1236 + 2 × 22 = 3752, so three panels and two gaps fill the print length exactly. Width
    // 4 keeps each panel at 14,832 bytes.
    const zel::PanelSheet::Geometry g{4, 1236, 22, 3752, 3};
    zel::PanelSheet sheet;
    for (std::uint8_t p = 1; p <= 3; ++p) {
        const Bytes data = panel(4, 1236, p);
        sheet.add(g, data.data(), data.size());
    }
    EXPECT_EQ(rowValues(sheet.sheet(), 4), runs({{1236, 3}, {22, 255}, {1236, 2}, {22, 255}, {1236, 1}}));
}

TEST(PanelSheet, ReusedSheetsAreWhiteAgainWhereNoPanelLies) {
    zel::PanelSheet sheet;
    // tall puts the dark panels on rows 0–3 and 6–9, while gappy puts its gap on rows 3–6. Rows 3
    // and 6, dark from the first sheet, must therefore read white after reset.
    const zel::PanelSheet::Geometry tall{3, 4, 2, 10, 2}, gappy{3, 3, 4, 10, 2};
    const Bytes dark = panel(3, 4, 0), light = panel(3, 3, 9);
    sheet.add(tall, dark.data(), dark.size());
    sheet.add(tall, dark.data(), dark.size());
    sheet.reset();
    sheet.add(gappy, light.data(), light.size());
    ASSERT_EQ(sheet.add(gappy, light.data(), light.size()), Outcome::Complete);
    EXPECT_EQ(rowValues(sheet.sheet(), 3), runs({{3, 9}, {4, 255}, {3, 9}}));
}

TEST(PanelSheet, APanelOfAnotherSizeStartsANewSheet) {
    zel::PanelSheet sheet;
    const zel::PanelSheet::Geometry small{3, 2, 1, 5, 2}, large{3, 6, 2, 14, 2};
    const Bytes a = panel(3, 2, 1), b = panel(3, 6, 2), c = panel(3, 6, 3);
    EXPECT_EQ(sheet.add(small, a.data(), a.size()), Outcome::Collected);
    // A panel of the large geometry drops the small one collected before it: collectedBytes is 54,
    // panel b alone.
    EXPECT_EQ(sheet.add(large, b.data(), b.size()), Outcome::Collected);
    EXPECT_EQ(sheet.collectedBytes(), b.size());
    ASSERT_EQ(sheet.add(large, c.data(), c.size()), Outcome::Complete);
    EXPECT_EQ(rowValues(sheet.sheet(), 3), runs({{6, 3}, {2, 255}, {6, 2}}));
}

TEST(PanelSheet, APanelOfAnyOtherLengthIsRefusedAndCollectsNothing) {
    const zel::PanelSheet::Geometry g{5, 4, 2, 10, 2};
    zel::PanelSheet sheet;
    const Bytes data = panel(5, 4, 1);
    // 57 bytes, three short of one 60-byte panel, is refused.
    EXPECT_EQ(sheet.add(g, data.data(), data.size() - 3), Outcome::WrongLength);
    // 120 bytes, the size of two panels, is refused as well.
    EXPECT_EQ(sheet.add(g, data.data(), data.size() + 0 * 3 + 60), Outcome::WrongLength);
    // A null pointer with the right length is refused; none of the three refusals collects a byte.
    EXPECT_EQ(sheet.add(g, nullptr, data.size()), Outcome::WrongLength);
    EXPECT_EQ(sheet.collectedBytes(), 0u);
    EXPECT_EQ(sheet.add(g, data.data(), data.size()), Outcome::Collected);
    EXPECT_EQ(sheet.collectedBytes(), data.size());
    sheet.reset();
    EXPECT_EQ(sheet.collectedBytes(), 0u);
}

} // namespace
