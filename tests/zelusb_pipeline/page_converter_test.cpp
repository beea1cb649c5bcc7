// The page converter: path choice, the swap rules of every path, chunks of
// the work buffer, and lengths that are not whole rows.
#include <gtest/gtest.h>

#include "pipeline_fixtures.h"
#include "zelusb/pipeline/page_converter.h"

namespace {

using zel::PipelinePath;
using zel::test::Bytes;
using zel::test::ColourDouble;
using zel::test::randomBytes;

TEST(PipelinePath, TheLaterRuleWins) {
    struct Case {
        bool output, world, sharpen;
        std::uint32_t width;
        PipelinePath path;
    };
    const Case cases[] = {
        {false, false, false, 100, PipelinePath::Plain},
        {true, false, false, 100, PipelinePath::OutputTables},
        {true, true, false, 100, PipelinePath::ColourMatch},
        {false, true, false, 100, PipelinePath::ColourMatch},
        {true, true, true, 100, PipelinePath::Sharpen},
        {false, false, true, 8194, PipelinePath::Sharpen},
        {true, true, true, 8195, PipelinePath::ColourMatch},
    };
    // Output tables give OutputTables, a world overrides them with ColourMatch, and sharpening
    // overrides both. Sharpening applies up to width 8194, but 8195 drops back to ColourMatch.
    for (const Case& c : cases)
        EXPECT_EQ(zel::choosePipelinePath(c.output, c.world, c.sharpen, c.width), c.path)
            << c.output << c.world << c.sharpen << " " << c.width;
}

// A converter over its own settings, sink and (small) work buffer.
class Converter : public ::testing::Test {
protected:
    void SetUp() override { ColourDouble::reset(); }

    // open must come before convert, and calling it again starts a new page.
    void open(std::uint32_t width, std::uint32_t rows) {
        width_ = width;
        converter.preparePage(width, rows);
    }
    Bytes swappedCopy(Bytes b) const {
        // Byte 0 and byte 2 of each pixel trade places, and a trailing partial pixel is left
        // alone.
        for (std::size_t i = 0; i + 2 < b.size(); i += 3) std::swap(b[i], b[i + 2]);
        return b;
    }
    static zel::ChannelTables xorTables(std::uint8_t mask) {
        std::uint8_t t[3][256];
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i) t[c][i] = static_cast<std::uint8_t>(i ^ (mask << c));
        zel::ChannelTables tables;
        tables.assign(t[0], t[1], t[2]);
        return tables;
    }

    zel::ChannelTables input, output;
    zel::MtfKernel kernel;
    zel::ColourEntryPoints library = ColourDouble::entryPoints();
    std::mutex lock;
    zel::ColourWorld world{library, lock};
    zel::test::RecordingSink sink;
    // 4000 bytes hold 4000 / 30 = 133 rows of width 10. The converter sends at most that many rows
    // per sink call.
    Bytes work = Bytes(4000);
    // The tests change input, output and world after this point, and the expected bytes show that
    // the converter sees those changes.
    zel::PageConverter converter{{input, output, kernel, world}, sink, work};
    std::uint32_t width_ = 0;
};

TEST_F(Converter, PlainPathSendsTheCallersBytesOrSwapsEachPixelOnce) {
    open(10, 300);
    const Bytes page = randomBytes(10 * 3 * 300, 1);
    EXPECT_EQ(converter.path(), PipelinePath::Plain);
    ASSERT_EQ(converter.convert(page.data(), page.size(), false), 0);
    EXPECT_EQ(sink.received, page);
    // 4000 bytes of work buffer hold 133 rows: three chunks.
    EXPECT_EQ(sink.calls, 3);
    EXPECT_EQ(converter.rowsProcessed(), 300u);

    sink.received.clear();
    open(10, 300);
    ASSERT_EQ(converter.convert(page.data(), page.size(), true), 0);
    // open resets the page, so the second pass also counts from zero.
    EXPECT_EQ(sink.received, swappedCopy(page));
}

TEST_F(Converter, InputTablesDoTheSwapAndNothingSwapsAgain) {
    input = xorTables(1);
    open(7, 20);
    const Bytes page = randomBytes(7 * 3 * 20, 2);
    ASSERT_EQ(converter.convert(page.data(), page.size(), true), 0);
    Bytes expected = swappedCopy(page);
    // After the swap, the byte at position i goes through the table for channel i % 3.
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] ^= static_cast<std::uint8_t>(1 << (i % 3));
    EXPECT_EQ(sink.received, expected);
}

TEST_F(Converter, OutputTablesAndTheColourWorldFollowThePathRules) {
    output = xorTables(1);
    open(5, 4);
    EXPECT_EQ(converter.path(), PipelinePath::OutputTables);
    const Bytes page = randomBytes(5 * 3 * 4, 3);
    ASSERT_EQ(converter.convert(page.data(), page.size(), true), 0);
    Bytes expected = swappedCopy(page);
    // The swap happens first, then the output tables are applied by position.
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] ^= static_cast<std::uint8_t>(1 << (i % 3));
    EXPECT_EQ(sink.received, expected);

    // With a colour world the output tables are not applied by the page (the
    // library got them with the build).
    ASSERT_EQ(world.configure("rgb", "rgb", 0, output), 0);
    sink.received.clear();
    open(5, 4);
    EXPECT_EQ(converter.path(), PipelinePath::ColourMatch);
    ASSERT_EQ(converter.convert(page.data(), page.size(), true), 0);
    expected = swappedCopy(page);
    // The double inverts every byte, and the output tables are not applied a second time.
    for (auto& v : expected) v ^= 0xFF;
    EXPECT_EQ(sink.received, expected);
}

TEST_F(Converter, TheColourStepNeverStopsAChunk) {
    ASSERT_EQ(world.configure("rgb", "rgb", 0, output), 0);
    open(5, 4);
    // The path chosen at open stays ColourMatch. apply then fails on every row, and convert still
    // returns 0.
    world.release();  // gone while the page is open: rows go on unconverted
    const Bytes page = randomBytes(5 * 3 * 4, 4);
    ASSERT_EQ(converter.convert(page.data(), page.size(), false), 0);
    EXPECT_EQ(sink.received, page);
}

TEST_F(Converter, PartialRowsGoUnprocessedAndFailuresReport2600) {
    open(4, 10);
    const Bytes odd = randomBytes(13, 5);
    ASSERT_EQ(converter.convert(odd.data(), odd.size(), true), 0);
    // 13 bytes is not a multiple of the 12-byte row, so the whole buffer goes out as given, even
    // its first full row, despite the swap flag.
    EXPECT_EQ(sink.received, odd);
    // Null data of a whole-row length still returns 0.
    EXPECT_EQ(converter.convert(nullptr, 12, false), 0);

    // A failing chunk stops the write; the chunks before it stay sent.
    Bytes big(4 * 3 * 1000);
    sink.received.clear();
    sink.calls = 0;
    // The third sink call fails.
    sink.failAfter = 2;
    EXPECT_EQ(converter.convert(big.data(), big.size(), false), 2600);
    EXPECT_EQ(sink.calls, 3);
    // 4000 / 12 = 333 rows per chunk, so two chunks of 3996 bytes were sent before the failure.
    EXPECT_EQ(sink.received.size(), 2u * (4000 / 12) * 12);
}

} // namespace
