// Page data phases: after an acknowledged "Print Command" the printer takes
// exactly width × length × 3 bytes from any connection and saves the page as
// PNG and raw bytes.
#include "tests/zelsim_model/model_test_support.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

namespace zelsim::test {
namespace {

// The status request has no parameters; its answer is 80 bytes long.
const Bytes kGetStatus{0x01, 0x00, 0x00, 0x00};

Bytes printCommand(std::uint8_t printId, std::uint16_t width, std::uint16_t length) {
    // The parameter length 0x12 = 18 bytes covers the print ID, copies 1 as 0x01 0x00, the width,
    // the length and 11 zero bytes.
    return concat({{0x01, 0x40, 0x12, 0x00, printId, 0x01, 0x00}, u16le(width), u16le(length), Bytes(11, 0)});
}

std::uint32_t crcOf(const Bytes& data) {
    // crc32(0, Z_NULL, 0) gives zlib's initial CRC value, so the result can be compared with the
    // capture's crc32 field.
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size())));
}

// The sheet of the two-panel medium "0" as the host sends it: the second
// image on top (rows 0..1235), 22 white rows, the first image at the bottom.
Bytes twoPanelSheet() {
    const std::size_t w = 1844, h = 1236, gap = 22;
    // The sheet starts all 0xFF, so the gap rows skipped below stay white.
    Bytes sheet(w * (2 * h + gap) * 3, 0xFF);
    // The sheet has 2 × 1236 + 22 = 2494 rows of 1844 pixels, with 3 bytes per pixel.
    for (std::size_t y = 0; y < 2 * h + gap; ++y) {
        if (y >= h && y < h + gap) continue;
        const bool top = y < h;
        for (std::size_t x = 0; x < w; ++x) {
            std::uint8_t* p = &sheet[(y * w + x) * 3];
            // In the top image red is x mod 256 and blue is 0x20; in the bottom image red is 0x80
            // and blue is x / 8. Green is the row mod 256 in both, so a shifted or swapped row
            // changes the bytes.
            p[0] = top ? static_cast<std::uint8_t>(x) : 0x80;
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = top ? 0x20 : static_cast<std::uint8_t>(x >> 3);
        }
    }
    return sheet;
}

TEST(PageCapture, TwoPanelPageIsSavedAsPngAndRawBytes) {
    zel::test::TempDir out;
    ModelOptions options;
    options.outDir = out.path();
    PrinterModel model(options);
    const Bytes sheet = twoPanelSheet();
    // 1844 × 2494 × 3 = 13,796,808 bytes.
    ASSERT_EQ(sheet.size(), 1844u * 2494 * 3);

    ASSERT_EQ(send(model, printCommand(5, 1844, 2494)), std::vector<Bytes>{ok()});
    // The 4096-byte writes do not divide the sheet evenly: 3368 full writes are followed by one of
    // 1480 bytes.
    EXPECT_TRUE(sendInPieces(model, sheet, 4096).empty());  // data gets no answers

    const PrinterState s = model.state(0);
    ASSERT_EQ(s.captures.size(), 1u);
    const CaptureRecord& page = s.captures[0];
    EXPECT_TRUE(page.complete);
    EXPECT_EQ(page.received, sheet.size());
    EXPECT_EQ(page.crc32, crcOf(sheet));
    EXPECT_TRUE(page.error.empty()) << page.error;
    // The file name holds a four-digit page number and a three-digit print ID, here page 1 and ID
    // 5.
    EXPECT_EQ(page.png, out.path() / "printer0" / "page-0001-id005.png");
    EXPECT_EQ(page.file, out.path() / "printer0" / "page-0001-id005.raw");
    EXPECT_EQ(readFile(page.file), sheet);

    RgbImage image;
    ASSERT_TRUE(readPng(page.png, image));
    EXPECT_EQ(image.width, 1844u);
    EXPECT_EQ(image.height, 2494u);
    EXPECT_TRUE(image.pixels == sheet) << "the PNG's pixels differ from the page sent";
    // Spot checks of the layout: top image, white gap, bottom image.
    auto pixel = [&](std::size_t x, std::size_t y) {
        const std::uint8_t* p = &image.pixels[(y * 1844 + x) * 3];
        return Bytes{p[0], p[1], p[2]};
    };
    // Pixel (300, 10) has red 300 % 256 = 44, green 10 and blue 0x20. Row 1240 falls in the gap
    // rows 1236..1257, and pixel (1843, 2493) has red 0x80, green 2493 % 256 = 189 and blue 1843
    // >> 3 = 230.
    EXPECT_EQ(pixel(300, 10), (Bytes{300 % 256, 10, 0x20}));
    EXPECT_EQ(pixel(5, 1240), (Bytes{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(pixel(1843, 2493), (Bytes{0x80, 2493 % 256, 1843 >> 3}));

    // The printer answers commands again once the page is complete.
    EXPECT_EQ(send(model, kGetStatus).size(), 1u);
}

// Sheets of the print length of a single image, of two panels of another
// media code and of three panels with two gaps are taken whole.
TEST(PageCapture, SingleAndThreePanelSheetsAreSavedWithTheirPrintLength) {
    zel::test::TempDir out;
    ModelOptions options;
    options.outDir = out.path();
    options.printer.printTimeMs = 0;
    PrinterModel model(options);
    // These three lengths are accepted, while 1236, the height of one panel, is refused below.
    const std::uint16_t lengths[] = {1240, 2492, 3752};
    std::uint8_t printId = 1;
    for (const std::uint16_t length : lengths) {
        Bytes sheet(std::size_t(1844) * length * 3);
        // The fill value steps up every 5531 bytes, so misplaced data changes both the CRC and the
        // pixel comparison.
        for (std::size_t i = 0; i < sheet.size(); ++i) sheet[i] = static_cast<std::uint8_t>(i / 5531);
        ASSERT_EQ(send(model, printCommand(printId, 1844, length)), std::vector<Bytes>{ok()}) << length;
        EXPECT_TRUE(sendInPieces(model, sheet, 4096).empty());
        // back() is the page just sent, because each pass through the loop adds one capture.
        const CaptureRecord page = model.state(0).captures.back();
        EXPECT_TRUE(page.complete) << length;
        EXPECT_EQ(page.crc32, crcOf(sheet));
        EXPECT_EQ(readFile(page.file), sheet);
        RgbImage image;
        ASSERT_TRUE(readPng(page.png, image));
        EXPECT_EQ(image.height, length);
        EXPECT_TRUE(image.pixels == sheet) << length;
        ++printId;
    }
    // A panel height is no print length: the printer refuses it.
    EXPECT_EQ(send(model, printCommand(printId, 1844, 1236)), std::vector<Bytes>{refused(0x01)});
}

class SmallPage : public ::testing::Test {
protected:
    // out and clock are declared before model, so both already exist when options(out.path()) and
    // clock.function() run in the initializer. page is then filled with i mod 256 over its 180
    // bytes.
    SmallPage() : model(options(out.path()), clock.function()) {
        for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i);
    }
    static ModelOptions options(const std::filesystem::path& dir) {
        ModelOptions o;
        o.outDir = dir;
        // A 10 × 6 medium gives a page of 10 × 6 × 3 = 180 bytes.
        o.printer.media.push_back({'T', 10, 6, 0});
        return o;
    }
    zel::test::TempDir out;
    ManualClock clock;
    PrinterModel model;
    Bytes page = Bytes(10 * 6 * 3);
};

TEST_F(SmallPage, DataFromEveryConnectionFeedsThePage) {
    ASSERT_EQ(send(model, printCommand(1, 10, 6), 0, 1), std::vector<Bytes>{ok()});
    // A status request from another connection during the data phase is page data.
    const Bytes first = concat({kGetStatus, Bytes(page.begin() + 4, page.begin() + 100)});
    // The first write is the 4 status bytes plus page bytes 4..99, which makes 100 bytes; the 80
    // bytes from connection 3 complete the 180.
    EXPECT_TRUE(send(model, first, 0, 2).empty());
    EXPECT_TRUE(send(model, Bytes(page.begin() + 100, page.end()), 0, 3).empty());
    const PrinterState s = model.state(0);
    ASSERT_EQ(s.captures.size(), 1u);
    Bytes expected = page;
    // The expected page is the test page with its first four bytes replaced by the status request.
    std::copy(kGetStatus.begin(), kGetStatus.end(), expected.begin());
    EXPECT_EQ(readFile(s.captures[0].file), expected);
    EXPECT_EQ(send(model, kGetStatus, 0, 2).size(), 1u);
}

TEST_F(SmallPage, BytesAfterTheLastPageByteAreACommand) {
    ASSERT_EQ(send(model, printCommand(1, 10, 6)), std::vector<Bytes>{ok()});
    // The page takes exactly 180 bytes of this transfer, and the 4 bytes after them are parsed as
    // a status request and answered with 80 bytes.
    const auto answers = send(model, concat({page, kGetStatus}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].size(), 80u);
    EXPECT_EQ(model.state(0).captures.at(0).received, page.size());
}

TEST_F(SmallPage, AbortEndsThePageAndCancelsItsJob) {
    ASSERT_EQ(send(model, printCommand(1, 10, 6)), std::vector<Bytes>{ok()});
    // Only 50 of the 180 page bytes are sent.
    send(model, Bytes(page.begin(), page.begin() + 50));
    EXPECT_TRUE(model.abortDataPhase(0));
    // The second call returns false because no data phase is left to end.
    EXPECT_FALSE(model.abortDataPhase(0));
    const PrinterState s = model.state(0);
    ASSERT_EQ(s.captures.size(), 1u);
    EXPECT_FALSE(s.captures[0].complete);
    EXPECT_TRUE(s.captures[0].png.empty());
    EXPECT_FALSE(std::filesystem::exists(out.path() / "printer0" / "page-0001-id001.png"));
    // The raw file keeps the 50 bytes received, but no PNG is written for the partial page.
    EXPECT_EQ(readFile(s.captures[0].file), Bytes(page.begin(), page.begin() + 50));
    EXPECT_EQ(s.jobs.recordJob(0)->phase, JobPhase::Cancelled);
    EXPECT_EQ(send(model, kGetStatus).size(), 1u);
}

TEST_F(SmallPage, PagesAreNumberedInOrder) {
    for (std::uint8_t id : {3, 4}) {
        ASSERT_EQ(send(model, printCommand(id, 10, 6)), std::vector<Bytes>{ok()});
        send(model, page);
        clock.advance(std::chrono::seconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(out.path() / "printer0" / "page-0001-id003.png"));
    // Pages are numbered in the order they arrive, apart from their print IDs: ID 3 becomes page
    // 0001 and ID 4 becomes page 0002.
    EXPECT_TRUE(std::filesystem::exists(out.path() / "printer0" / "page-0002-id004.png"));
}

TEST(PageCaptureWithoutFiles, PageIsCountedAndPrintedWhenNothingCanBeSaved) {
    zel::test::TempDir tmp;
    const auto blocker = tmp.path() / "file";
    { std::ofstream(blocker) << "x"; }
    ModelOptions options;
    options.outDir = blocker;  // a file, so no directory can be made in it
    options.printer.media.push_back({'T', 2, 2, 0});
    options.printer.printTimeMs = 0;
    PrinterModel model(options);
    ASSERT_EQ(send(model, printCommand(1, 2, 2)), std::vector<Bytes>{ok()});
    // 2 × 2 × 3 = 12 bytes complete the page.
    EXPECT_TRUE(send(model, Bytes(12, 7)).empty());
    const PrinterState s = model.state(0);
    ASSERT_EQ(s.captures.size(), 1u);
    EXPECT_TRUE(s.captures[0].complete);
    // A failed save shows only as error text and an empty file path. The page still counts as
    // complete, its CRC is taken over the received bytes, and with zero print time the job is
    // already Done.
    EXPECT_FALSE(s.captures[0].error.empty());
    EXPECT_TRUE(s.captures[0].file.empty());
    EXPECT_EQ(s.captures[0].crc32, crcOf(Bytes(12, 7)));
    EXPECT_EQ(s.jobs.recordJob(0)->phase, JobPhase::Done);
}

} // namespace
} // namespace zelsim::test
