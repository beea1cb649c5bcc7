// The sharpening path: five-tap and nine-tap kernels, white borders, the
// one-row lag, the end-of-page turn, the swap, and runs of output rows.
#include <gtest/gtest.h>

#include "pipeline_fixtures.h"
#include "zelusb/pipeline/page_converter.h"

namespace {

using zel::test::Bytes;
using zel::test::randomBytes;

// The filter written the plain way: every pixel looks up its neighbours,
// white outside the page.
Bytes referenceSharpen(const Bytes& page, std::uint32_t width, std::uint32_t rows, const std::int32_t k[9]) {
    Bytes out(page.size());
    // A neighbour outside the page reads as 255, so borders are filtered against white; in a
    // one-pixel column both side neighbours of every pixel are white.
    auto at = [&](long x, long y, int c) -> long {
        if (x < 0 || y < 0 || x >= long(width) || y >= long(rows)) return 255;
        return page[(std::size_t(y) * width + std::size_t(x)) * 3 + std::size_t(c)];
    };
    for (long y = 0; y < long(rows); ++y)
        for (long x = 0; x < long(width); ++x)
            for (int c = 0; c < 3; ++c) {
                long v = 0;
                // Tap j covers column offset j % 3 − 1 and row offset j / 3 − 1, so k[0] is the
                // upper-left neighbour, k[4] the pixel itself and k[8] the lower-right one.
                for (int j = 0; j < 9; ++j) v += k[j] * at(x + j % 3 - 1, y + j / 3 - 1, c);
                // Weights are in hundredths, so a centre of 100 alone leaves a pixel unchanged.
                // The division truncates toward zero before the clamp: −150 gives −1, then 0.
                v /= 100;
                out[(std::size_t(y) * width + std::size_t(x)) * 3 + std::size_t(c)] =
                    static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
    return out;
}

class Sharpen : public ::testing::Test {
protected:
    // Sets the kernel, then prepares the page, and stops the test unless the converter chose the
    // sharpening path. It is called again to start each new page on the same converter.
    void open(const std::int32_t k[9], std::uint32_t width, std::uint32_t rows) {
        kernel.set(k);
        converter.preparePage(width, rows);
        ASSERT_EQ(converter.path(), zel::PipelinePath::Sharpen);
    }

    zel::ChannelTables input, output;
    zel::MtfKernel kernel;
    zel::ColourEntryPoints library;
    std::mutex lock;
    zel::ColourWorld world{library, lock};
    zel::test::RecordingSink sink;
    Bytes work = Bytes(1 << 20);
    // Declared last, so the tables, kernel, colour world, sink and 1 MiB work buffer it is built
    // from are constructed before it.
    zel::PageConverter converter{{input, output, kernel, world}, sink, work};
};

TEST_F(Sharpen, MatchesThePlainFilterForFiveAndNineTaps) {
    struct Case {
        std::int32_t k[9];
        std::uint32_t width, rows;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 200, 0, 0, 0, 0}, 9, 6},          // doubles, clamped at 255
        {{-10, 0, 0, 0, 120, 0, 0, 0, 0}, 13, 7},        // a corner: nine taps
        {{0, -10, 0, -10, 140, -10, 0, -10, 0}, 1, 5},   // one column
        {{-5, -7, -3, -11, 190, -9, -2, -6, -4}, 31, 9}, // all nine
        {{3, 0, -1, 0, 50, 0, 0, 0, 7}, 4, 1},           // one row
    };
    for (const Case& c : cases) {
        // The sink keeps every byte sent, so it is emptied before each case.
        sink.received.clear();
        open(c.k, c.width, c.rows);
        const Bytes page = randomBytes(std::size_t{c.width} * 3 * c.rows, c.width);
        ASSERT_EQ(converter.convert(page.data(), page.size(), false), 0);
        EXPECT_EQ(sink.received, referenceSharpen(page, c.width, c.rows, c.k)) << c.width << "x" << c.rows;
    }
}

TEST_F(Sharpen, DoublingKernelDoublesEveryValueUpTo255) {
    const std::int32_t k[9] = {0, 0, 0, 0, 200, 0, 0, 0, 0};
    open(k, 2, 2);
    // With only the centre tap, the white border plays no part. 127 doubles to 254, while 128 and
    // 200 give 256 and 400, both clamped to 255.
    const Bytes page = {1, 2, 100, 127, 128, 255, 0, 3, 50, 60, 70, 200};
    ASSERT_EQ(converter.convert(page.data(), page.size(), false), 0);
    EXPECT_EQ(sink.received, (Bytes{2, 4, 200, 254, 255, 255, 0, 6, 100, 120, 140, 255}));
}

TEST_F(Sharpen, OutputLagsOneRowAndTheLastRowComesAtTheEndOfThePage) {
    const std::int32_t k[9] = {0, -10, 0, -10, 140, -10, 0, -10, 0};
    open(k, 3, 3);
    const Bytes page = randomBytes(3 * 3 * 3, 9);
    // Row 0 alone sends nothing, since the row below it is not yet known.
    ASSERT_EQ(converter.convert(page.data(), 9, false), 0);
    EXPECT_TRUE(sink.received.empty());  // row 0 waits for row 1
    ASSERT_EQ(converter.convert(page.data() + 9, 9, false), 0);
    EXPECT_EQ(sink.received.size(), 9u);
    // The last row's call also sends row 2 in the extra turn; rows after the
    // page's last row in the same call are not read.
    Bytes rest(page.begin() + 18, page.end());
    // Adds a fourth row of 7s after the page's last row. The output still equals the three-row
    // reference, so that row was neither filtered nor sent.
    rest.resize(rest.size() + 9, 7);
    ASSERT_EQ(converter.convert(rest.data(), rest.size(), false), 0);
    EXPECT_EQ(sink.received, referenceSharpen(page, 3, 3, k));

    // A page of one row emits it at the end-of-page turn.
    sink.received.clear();
    open(k, 3, 1);
    ASSERT_EQ(converter.convert(page.data(), 9, false), 0);
    EXPECT_EQ(sink.received, referenceSharpen(Bytes(page.begin(), page.begin() + 9), 3, 1, k));
}

TEST_F(Sharpen, SwappedInputComesOutInRgbOrder) {
    const std::int32_t k[9] = {-5, -7, -3, -11, 190, -9, -2, -6, -4};
    open(k, 11, 5);
    const Bytes rgb = randomBytes(11 * 3 * 5, 10);
    Bytes bgr = rgb;
    // Swaps the first and third byte of each pixel to make BGR input. With true the output matches
    // the filter run on the RGB page.
    for (std::size_t i = 0; i < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
    ASSERT_EQ(converter.convert(bgr.data(), bgr.size(), true), 0);
    EXPECT_EQ(sink.received, referenceSharpen(rgb, 11, 5, k));
}

TEST_F(Sharpen, WideRowsAreSentInRunsThatFitTheOutputBuffer) {
    const std::int32_t k[9] = {0, -10, 0, -10, 140, -10, 0, -10, 0};
    // 8194 is one below the width the limits test refuses. Each row is 24,582 bytes and the page
    // is 983,280, inside the 1 MiB work buffer.
    const std::uint32_t width = 8194, rows = 40;
    open(k, width, rows);
    const Bytes page = randomBytes(std::size_t{width} * 3 * rows, 12);
    ASSERT_EQ(converter.convert(page.data(), page.size(), false), 0);
    EXPECT_EQ(sink.received, referenceSharpen(page, width, rows, k));
    // More than five sink calls shows the rows went out in several runs.
    EXPECT_GT(sink.calls, 5);
    // The count is one above the page's 40 rows, with the end-of-page turn included.
    EXPECT_EQ(converter.rowsProcessed(), rows + 1);
}

TEST_F(Sharpen, InPlaceConversionGivesTheSameBytes) {
    const std::int32_t k[9] = {-5, -7, -3, -11, 190, -9, -2, -6, -4};
    std::uint8_t table[256];
    // A table mapping v to 255 − v, set in some channel slots of both tables. Both conversions
    // share these tables, so the copying and in-place forms are compared alone.
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
    input.assign(table, nullptr, table);
    output.assign(nullptr, table, nullptr);
    open(k, 600, 700);  // 1,260,000 bytes: two chunks of the copying form
    Bytes page = randomBytes(600 * 3 * 700, 14);
    ASSERT_EQ(converter.convert(page.data(), page.size(), true), 0);
    const Bytes copied = sink.received;
    sink.received.clear();
    open(k, 600, 700);
    ASSERT_EQ(converter.convertInPlace(page.data(), page.size(), true), 0);
    EXPECT_EQ(sink.received, copied);
}

TEST_F(Sharpen, AFailedPassStopsTheFilter) {
    const std::int32_t k[9] = {0, -10, 0, -10, 140, -10, 0, -10, 0};
    open(k, 4, 8);
    sink.failAfter = 0;
    const Bytes page = randomBytes(4 * 3 * 8, 13);
    // The converter returns 2600 and the sink saw a single call, so the filter stopped at the
    // first failed pass.
    EXPECT_EQ(converter.convert(page.data(), page.size(), false), 2600);
    EXPECT_EQ(sink.calls, 1);
}

TEST(SharpenFilterLimits, RefusesWidthsAndPixelSizesOutOfRange) {
    zel::MtfKernel kernel;
    zel::SharpenFilter filter(kernel);
    const auto pass = [](std::uint8_t*, std::size_t) -> zel::ResultCode { return 0; };
    Bytes row(12);
    // A width of 0 or 8195, or a pixel size of 2, is refused. The pass always returns 0, so the
    // refusal and its 1006 come from the filter's own limits.
    for (const zel::SharpenFilter::Page page : {zel::SharpenFilter::Page{0, 3, 1}, {8195, 3, 1}, {4, 2, 1}}) {
        std::uint32_t counter = 0;
        zel::ResultCode result = 0;
        EXPECT_FALSE(filter.run(row.data(), row.size(), page, false, counter, pass, result));
        EXPECT_EQ(result, 1006);
    }
}

} // namespace
