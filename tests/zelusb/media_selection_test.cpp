// The media list the library reports and the page format chosen from it.
#include <gtest/gtest.h>

#include "fake_link.h"
#include "support/media_list.h"
#include "zelusb.h"
#include "zelusb/operations/media_selection.h"
#include "zelusb/operations/printer_exchange.h"

namespace {

using zel::test::Bytes;
using zel::test::normalAnswer;

using Medium = zel::test::MediaEntry;
using zel::test::mediaList;

// The layout is code, width low/high, height low/high, then layout at byte 6. For example, width
// 1844 (0x0734) gives r[1]=0x34 and r[2]=0x07. The 0xEE filler shows the other bytes play no part.
Bytes request(const Medium& m) {
    Bytes r(10, 0xEE);  // bytes 5 and 7-9 are ignored
    r[0] = m.code;
    r[1] = m.width & 0xFF, r[2] = m.width >> 8;
    r[3] = m.height & 0xFF, r[4] = m.height >> 8;
    r[6] = m.layout;
    return r;
}

// Little-endian: p[0] is the low byte.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Each entry is code, width, height, layout. For panel layouts the height is the full print
// length: '0' has 2494 = 2×1236 + 22.
const std::vector<Medium> kPrinterMedia = {
    {'A', 1844, 1240, 0}, {'0', 1844, 2494, 2}, {'1', 1844, 3094, 2}, {'2', 1844, 3694, 2},
    {0x40, 1844, 3752, 3}, {'Z', 1200, 2492, 2},
};

// The converted list starts with 1 at byte 0 and the count at byte 2. Ten-byte entries follow from
// byte 3. Panel media report their panel height instead of the print length.
TEST(MediaList, PanelMediaReportTheirPanelHeight) {
    std::uint8_t payload[300] = {};
    const Bytes p = mediaList(kPrinterMedia);
    std::copy(p.begin(), p.end(), payload);
    std::uint8_t list[zel::kMediaListSize];
    zel::mediaListFromPayload(payload, list);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[2], kPrinterMedia.size());
    // 'A' keeps 1240. '0' gives (2494−22)/2 = 1236 and 0x40 gives (3752−2×22)/3 = 1236. 'Z' gives
    // (2492−12)/2 = 1240.
    const std::uint16_t heights[] = {1240, 1236, 1536, 1836, 1236, 1240};
    for (std::size_t i = 0; i < kPrinterMedia.size(); ++i) {
        const std::uint8_t* e = list + 3 + 10 * i;
        EXPECT_EQ(e[0], kPrinterMedia[i].code) << i;
        EXPECT_EQ(u16(e + 1), kPrinterMedia[i].width) << i;
        EXPECT_EQ(u16(e + 3), heights[i]) << i;
        EXPECT_EQ(e[6], kPrinterMedia[i].layout) << i;
    }
}

// The payload carries 12 entries with a count byte of 200. Only ten are copied, and the count byte
// is kept as it came.
TEST(MediaList, ACountAboveTenListsTenEntriesAndKeepsTheCount) {
    std::uint8_t payload[300] = {};
    std::vector<Medium> many(12, Medium{'A', 100, 200, 0});
    many[10].width = 999;
    const Bytes p = mediaList(many, 200);
    std::copy(p.begin(), p.end(), payload);
    std::uint8_t list[zel::kMediaListSize];
    zel::mediaListFromPayload(payload, list);
    EXPECT_EQ(list[2], 200);
    // The tenth entry (index 9) still has width 100. The eleventh, the one widened to 999, was
    // never copied.
    EXPECT_EQ(u16(list + 3 + 10 * 9 + 1), 100);  // the tenth entry is the last
}

// Two-panel codes have one gap and 0x40 has three panels with two gaps, e.g. 3×1236 + 2×22 = 3752.
TEST(MediaPanels, EveryPrintLengthIsPanelsAndGaps) {
    for (std::uint8_t code : {0x30, 0x31, 0x32, 0x41}) {
        const zel::MediaPanels m = zel::panelsOf(code);
        EXPECT_EQ(m.printLength, 2 * m.panelHeight + m.panelGap) << int(code);
    }
    const zel::MediaPanels three = zel::panelsOf(0x40);
    EXPECT_EQ(three.printLength, 3 * three.panelHeight + 2 * three.panelGap);
}

// Page-format selection inside an exchange of its own, as an operation runs it.
bool selectIn(zel::PrinterSession& session, const std::uint8_t* request, std::uint32_t length,
              unsigned short* code) {
    // If the exchange cannot take the printer's lock, selection is never tried and the result is
    // false.
    zel::PrinterExchange x(session);
    return x.locked() && zel::selectPageFormat(x, request, length, code);
}

class PageFormat : public zel::test::SelectedPrinterTest {
protected:
    // Selects m while the printer reports kPrinterMedia.
    bool select(const Medium& m, unsigned short* code) {
        // The printer answers two commands in order: first a 70-byte normal answer, then the media
        // list. The responder waits for each command before answering.
        link.answerNextCommands({normalAnswer(0, Bytes(70, 0)), normalAnswer(0, mediaList(kPrinterMedia))});
        const Bytes r = request(m);
        return selectIn(link.session, r.data(), 10, code);
    }
};

// gap and printLength are the panelGap and printLength the session's format must hold after a
// successful selection.
struct FormatCase {
    const char* name;
    Medium request;
    unsigned short code;
    std::uint16_t gap, printLength;
};

// A request for panel media must give the panel height. The printer's full height with a panel
// layout is refused, as are a different layout for 'A' and a width the list lacks.
TEST_F(PageFormat, RequestsMatchTheReportedList) {
    const FormatCase cases[] = {
        {"single image", {'A', 1844, 1240, 0}, 0, 0, 1240},
        {"two panels by panel height", {'0', 1844, 1236, 2}, 0, 22, 2494},
        {"three panels", {0x40, 1844, 1236, 3}, 0, 22, 3752},
        {"another code's panels", {'Z', 1200, 1240, 2}, 0, 12, 2492},
        {"panels by the printer's height", {'0', 1844, 2494, 2}, ZELUSB_E_PAPER_SIZE, 0, 0},
        {"other layout", {'A', 1844, 1240, 2}, ZELUSB_E_PAPER_SIZE, 0, 0},
        {"unknown size", {'A', 1800, 1240, 0}, ZELUSB_E_PAPER_SIZE, 0, 0},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // set starts true in every case, so a refusal must clear it and code starts as 0xFFFF so
        // it must be written.
        link.session.pageSetup.format.set = true;
        unsigned short code = 0xFFFF;
        EXPECT_EQ(select(c.request, &code), c.code == 0);
        EXPECT_EQ(code, c.code);
        const zel::PageFormat& f = link.session.pageSetup.format;
        EXPECT_EQ(f.set, c.code == 0);
        if (c.code != 0) continue;
        EXPECT_EQ(f.mediaCode, c.request.code);
        EXPECT_EQ(f.width, c.request.width);
        EXPECT_EQ(f.height, c.request.height);
        EXPECT_EQ(f.layoutMode, c.request.layout);
        EXPECT_EQ(f.panelGap, c.gap);
        EXPECT_EQ(f.printLength, c.printLength);
    }
}

// A length of 9 is refused with the parameter code before anything is sent. An empty received()
// means the host wrote no command.
TEST_F(PageFormat, AShortRequestIsRefusedWithoutAsking) {
    link.session.pageSetup.format.set = true;
    const Bytes r = request({'A', 1844, 1240, 0});
    unsigned short code = 0;
    EXPECT_FALSE(selectIn(link.session, r.data(), 9, &code));
    EXPECT_EQ(code, ZELUSB_E_PARAMETER);
    EXPECT_FALSE(link.session.pageSetup.format.set);
    EXPECT_TRUE(link.received().empty());
}

// An error answer to the media-list request is reported as the paper-size code, like a size the
// list lacks.
TEST_F(PageFormat, AnUnreadableListIsNotAvailable) {
    link.answerNextCommands({normalAnswer(0, Bytes(70, 0)), zel::test::errorAnswer(0x03)});
    const Bytes r = request({'A', 1844, 1240, 0});
    unsigned short code = 0;
    EXPECT_FALSE(selectIn(link.session, r.data(), 10, &code));
    EXPECT_EQ(code, ZELUSB_E_PAPER_SIZE);
}

TEST_F(PageFormat, TheListEndsAtAnEntryOfAllOnes) {
    // The all-ones first entry ends the list, so 'B' after it is never found.
    std::vector<Medium> media = {{'A', 0xFFFF, 0xFFFF, 0}, {'B', 1844, 1240, 0}};
    link.answerNextCommands({normalAnswer(0, Bytes(70, 0)), normalAnswer(0, mediaList(media))});
    const Bytes r = request({'B', 1844, 1240, 0});
    unsigned short code = 0;
    EXPECT_FALSE(selectIn(link.session, r.data(), 10, &code));
    EXPECT_EQ(code, ZELUSB_E_PAPER_SIZE);
}

} // namespace
