// Printing pages end to end: what the emulated printer received for a page,
// compared byte for byte with what the caller wrote, through every layout,
// and the page open's checks, identifiers and lock.
#include <chrono>
#include <thread>

#include "printing_fixture.h"
#include "support/child_process.h"

namespace {

using namespace std::chrono;
using zel::test::Bytes;
using zel::test::Medium;
using zel::test::pattern;
using zel::test::Printing;

// One full page is 1844 * 3 * 2492 = 13,785,744 bytes.
constexpr Medium kSingle{'B', 1844, 2492, 0};

// A whole single-image page is 13.8 MB: several work-buffer chunks.
TEST_F(Printing, IdentityTablesSendTheCallersBytesInSeveralChunks) {
    startPrinting();
    selectMedium(kSingle);
    unsigned short code = 0;
    // All table pointers are null, so the bytes sent should equal the bytes written.
    ASSERT_EQ(setIcctable(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &code), 1);
    const Bytes page = pattern(std::size_t{kSingle.width} * 3 * kSingle.height, 1);
    // 4u << 20 is 4,194,304; the page must be larger.
    ASSERT_GT(page.size(), 4u << 20);
    const unsigned short id = openPage();
    writeAll(page);
    closePage();
    // Comparing inside EXPECT_TRUE keeps a failure from printing two 13.8 MB buffers.
    EXPECT_TRUE(received(1, id, page.size()) == page);
    close();
}

TEST_F(Printing, ChannelOrderFourExchangesFirstAndThirdByteOnce) {
    startPrinting();
    const Medium small{'A', 64, 16, 0};
    addMedium(0, small, small.height);
    // Two pages on one session, so the second capture is page number 2.
    for (const bool tables : {false, true}) {
        SCOPED_TRACE(tables ? "with input tables" : "without tables");
        selectMedium(small, 4);
        unsigned char invert[256];
        for (int i = 0; i < 256; ++i) invert[i] = static_cast<unsigned char>(255 - i);
        unsigned short code = 0;
        const unsigned char* t = tables ? invert : nullptr;
        // The three input-table slots get the same inverting table, or all stay null.
        ASSERT_EQ(setIcctable(nullptr, nullptr, 0, t, t, t, nullptr, nullptr, nullptr, &code), 1);
        const Bytes page = pattern(std::size_t{small.width} * 3 * small.height, 2);
        const unsigned short id = openPage();
        writeAll(page);
        closePage();
        Bytes expected = page;
        // Swaps bytes 0 and 2 of each pixel, then inverts if tables are set. For example,
        // (10,20,30) becomes (30,20,10), and with tables (225,235,245).
        for (std::size_t i = 0; i < expected.size(); i += 3) {
            std::swap(expected[i], expected[i + 2]);
            if (tables)
                for (std::size_t c = 0; c < 3; ++c) expected[i + c] = static_cast<unsigned char>(255 - expected[i + c]);
        }
        EXPECT_TRUE(received(tables ? 2 : 1, id, expected.size()) == expected);
    }
    close();
}

TEST_F(Printing, OutputTablesReachThePrinter) {
    startPrinting();
    const Medium small{'A', 64, 16, 0};
    addMedium(0, small, small.height);
    selectMedium(small);
    unsigned char invert[256];
    for (int i = 0; i < 256; ++i) invert[i] = static_cast<unsigned char>(255 - i);
    unsigned short code = 0;
    // Output-table slots this time; format 3 keeps byte order, so each byte is just inverted.
    ASSERT_EQ(setIcctable(nullptr, nullptr, 0, nullptr, nullptr, nullptr, invert, invert, invert, &code), 1);
    const Bytes page = pattern(std::size_t{small.width} * 3 * small.height, 5);
    const unsigned short id = openPage();
    writeAll(page);
    closePage();
    Bytes expected = page;
    for (auto& b : expected) b = static_cast<unsigned char>(255 - b);
    EXPECT_TRUE(received(1, id, expected.size()) == expected);
    close();
}

// gap is the number of white rows between panels; length is the full sheet in rows, passed to
// addMedium.
struct SheetCase {
    const char* name;
    Medium medium;
    unsigned short gap;
    unsigned short length;
};

class Sheets : public Printing, public ::testing::WithParamInterface<SheetCase> {
protected:
    // Selects the medium, opens a page and writes one panel per slot; the
    // panels written.
    std::vector<Bytes> writeSheet(unsigned short& id) {
        // Starts printing itself, so Sheets tests must not call startPrinting first.
        const SheetCase& c = GetParam();
        startPrinting();
        addMedium(0, c.medium, c.length);
        selectMedium(c.medium);
        id = openPage();
        std::vector<Bytes> panels;
        for (unsigned p = 0; p < c.medium.layout; ++p) {
            panels.push_back(pattern(panelBytes(), 10 + p));
            const auto sentBefore = sim->transfers(0, true).size();
            writeAll(panels.back());
            // After every panel but the last, settled traffic must show no new command. The sheet
            // goes out only once all panels are in.
            if (p + 1 < c.medium.layout) {
                sim->settledTraffic();
                EXPECT_EQ(sim->transfers(0, true).size(), sentBefore) << "panel " << p << " sent something";
            }
        }
        return panels;
    }

    // Expects the printer's page `id` to be the panels stacked top to
    // bottom, the last written first, with white gaps.
    void expectSheet(unsigned short id, const std::vector<Bytes>& panels) {
        const SheetCase& c = GetParam();
        Bytes expected;
        // Counting down with p-- > 0 works for an unsigned index and puts the last panel first. A
        // gap follows every panel except the first written.
        for (std::size_t p = panels.size(); p-- > 0;) {
            expected.insert(expected.end(), panels[p].begin(), panels[p].end());
            if (p > 0) expected.insert(expected.end(), rowBytes() * c.gap, 0xFF);
        }
        // Checks that the parameters agree: width 8 gives 24 bytes a row, and 24 * 2494 = 59,856
        // for TwoPanels.
        ASSERT_EQ(expected.size(), rowBytes() * c.length);
        const Bytes got = received(1, id, expected.size());
        ASSERT_EQ(got.size(), expected.size());
        // Reports only the first differing row and byte instead of dumping both buffers.
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (got[i] != expected[i]) {
                ADD_FAILURE() << "first difference at row " << i / rowBytes() << " byte " << i % rowBytes();
                break;
            }
        }
    }

    // Three bytes per pixel.
    std::size_t rowBytes() const { return std::size_t{GetParam().medium.width} * 3; }
    std::size_t panelBytes() const { return rowBytes() * GetParam().medium.height; }
};

TEST_P(Sheets, PanelsAreStackedBottomUpWithWhiteGaps) {
    unsigned short id = 0;
    const std::vector<Bytes> panels = writeSheet(id);
    closePage();
    expectSheet(id, panels);
    close();
}

// A page holds one sheet: panels written after it was complete are refused
// and reach the printer neither in that page nor as a sheet of their own.
TEST_P(Sheets, APanelBeyondTheSheetIsRefusedAndSendsNothing) {
    unsigned short id = 0;
    const std::vector<Bytes> panels = writeSheet(id);
    sim->settledTraffic();
    const auto sentBefore = sim->transfers(0, true).size();
    // Writes layout + 1 extra panels, each of which must be refused whole, with length 0.
    for (unsigned extra = 0; extra < GetParam().medium.layout + 1u; ++extra) {
        const Bytes more = pattern(panelBytes(), 50 + extra);
        unsigned int length = static_cast<unsigned int>(more.size());
        unsigned short code = 0xFFFF;
        EXPECT_EQ(write(more.data(), &length, &code), 0) << "extra panel " << extra;
        EXPECT_EQ(code, ZELUSB_E_PARAMETER) << "extra panel " << extra;
        EXPECT_EQ(length, 0u) << "extra panel " << extra;
    }
    sim->settledTraffic();
    EXPECT_EQ(sim->transfers(0, true).size(), sentBefore);
    closePage();
    expectSheet(id, panels);
    close();
}

// Lengths follow layout * 1236 + (layout - 1) * 22: 2 * 1236 + 22 = 2494 and 3 * 1236 + 44 = 3752.
INSTANTIATE_TEST_SUITE_P(Layouts, Sheets,
                         ::testing::Values(SheetCase{"TwoPanels", {0x30, 8, 1236, 2}, 22, 2494},
                                           SheetCase{"ThreePanels", {0x40, 8, 1236, 3}, 22, 3752}),
                         [](const auto& test) { return std::string(test.param.name); });

// Another process that wants the printer while a page is open or after a
// page open failed.
class OtherProcess {
public:
    explicit OtherProcess(const std::string& lockName)
        : probe_(ZELUSB_TEST_BIN_DIR "/named_mutex_probe", std::vector<std::string>{"named_mutex_probe", lockName}) {
        EXPECT_TRUE(probe_.waitForLine("ready", 5000));
    }
    ~OtherProcess() {
        // Asks the probe to close, then waits up to 5 s for it to answer.
        probe_.send("close\n");
        probe_.waitForLine("closed", 5000);
    }
    // True when it got the lock within 500 ms (and gave it back).
    bool takesLock() {
        // Asks for the lock with a 500 ms wait. Only once it is acquired is it unlocked again, so
        // a refusal leaves nothing held.
        probe_.send("lock 500\n");
        if (probe_.waitForLine("acquired", 3000)) {
            probe_.send("unlock\n");
            return probe_.waitForLine("unlocked", 3000);
        }
        return false;
    }

private:
    zel::test::ChildProcess probe_;
};

struct PageIdCase {
    const char* name;
    std::vector<std::string> jobs;  // print IDs of jobs the printer finished
    unsigned short pageId;
};

class PageIds : public Printing, public ::testing::WithParamInterface<PageIdCase> {};

TEST_P(PageIds, FollowThePrintJobRecords) {
    startPrinting();
    selectMedium(kSingle);
    // Print time 1 lets the queued jobs finish; the sleep below waits for that.
    ASSERT_EQ(sim->ctl(0, {"set", "print-time", "1"}), 0);
    for (const std::string& job : GetParam().jobs) ASSERT_EQ(sim->ctl(0, {"job", job, "1"}), 0);
    std::this_thread::sleep_for(milliseconds(100));  // both printed: the records keep their IDs
    EXPECT_EQ(openPage(), GetParam().pageId);
    closePage();
    close();
}

TEST_F(Printing, ABusyPrinterRefusesThePageAndStaysFree) {
    startPrinting();
    selectMedium(kSingle);
    // Print time is still 60000 from startPrinting, so both jobs stay active and startpage gets
    // ZELUSB_BUSY.
    ASSERT_EQ(sim->ctl(0, {"job", "3", "1"}), 0);
    ASSERT_EQ(sim->ctl(0, {"job", "7", "1"}), 0);
    unsigned short id = 0xFFFF;
    unsigned short code = 0;
    EXPECT_EQ(startpage(0, &id, &code), 0);
    EXPECT_EQ(code, ZELUSB_BUSY);
    OtherProcess other(sim->lockName(0));
    EXPECT_TRUE(other.takesLock());
    close();
}

// The expected ids are one past the last job's ID, with 255 followed by 1, and 1 after a lone 255.
INSTANTIATE_TEST_SUITE_P(Examples, PageIds,
                         ::testing::Values(PageIdCase{"ThreeAndSeven", {"3", "7"}, 8},
                                           PageIdCase{"LastAndOne", {"255", "1"}, 2},
                                           PageIdCase{"NoneAndLast", {"255"}, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Printing, ThePageIdentifierCarriesThePrinterIndex) {
    startPrinting(2);
    unsigned short code = 0;
    ASSERT_EQ(select(1, &code), 1);
    ASSERT_EQ(sim->ctl(1, {"job", "4", "1"}), 0);
    selectMedium(kSingle);
    // 261 = 1 * 256 + 5: printer index 1 in the high byte and job 4 + 1 in the low byte.
    EXPECT_EQ(openPage(), 261);
    closePage();
    close();
}

TEST_F(Printing, APageOpenWithoutMediaFailsAndLeavesThePrinterFree) {
    startPrinting();
    unsigned short id = 0xFFFF;
    unsigned short code = 0;
    // No selectMedium beforehand, so the open is refused with ZELUSB_E_PARAMETER.
    EXPECT_EQ(startpage(0, &id, &code), 0);
    EXPECT_EQ(code, ZELUSB_E_PARAMETER);
    OtherProcess other(sim->lockName(0));
    EXPECT_TRUE(other.takesLock());
    close();
}

TEST_F(Printing, AnOpenPageHoldsThePrinterUntilEndpage) {
    startPrinting();
    selectMedium(kSingle);
    OtherProcess other(sim->lockName(0));
    // The lock is held from startpage until endpage.
    openPage();
    EXPECT_FALSE(other.takesLock());
    closePage();
    EXPECT_TRUE(other.takesLock());
    close();
}

// The printer disappears while a page's rows are on their way.
TEST_F(Printing, UnpluggingMidPageEndsTheWriteWith2600) {
    startPrinting();
    selectMedium(kSingle);
    const Bytes page = pattern(std::size_t{kSingle.width} * 3 * kSingle.height, 3);
    openPage();
    unsigned int length = static_cast<unsigned int>(page.size());
    unsigned short code = 0;
    const auto started = steady_clock::now();
    // Unplugs 30 ms into the 13.8 MB write. The write must then fail within 5 s, having taken
    // nothing.
    std::thread unplug([&] {
        std::this_thread::sleep_for(milliseconds(30));
        sim->ctl(0, {"unplug"});
    });
    EXPECT_EQ(write(page.data(), &length, &code), 0);
    unplug.join();
    EXPECT_LT(steady_clock::now() - started, seconds(5));
    EXPECT_EQ(code, ZELUSB_E_USB);
    EXPECT_EQ(length, 0u);
    closePage();
    close();
}

// A write that fails reports that it took nothing, whatever stopped it: the
// library lost the printer between two writes, or the thread has no session.
TEST_F(Printing, AFailedWriteReportsNothingTaken) {
    startPrinting();
    selectMedium(kSingle);
    const std::size_t row = std::size_t{kSingle.width} * 3;
    const Bytes rows = pattern(row * 16, 4);
    openPage();
    writeAll(rows);
    ASSERT_EQ(sim->ctl(0, {"unplug"}), 0);
    unsigned short code = 0;
    const auto unplugged = steady_clock::now();
    // Polls select(255, ...) every 20 ms for up to 5 s until it returns 255, then asserts that it
    // does.
    while (select(255, &code) != 255 && steady_clock::now() - unplugged < seconds(5))
        std::this_thread::sleep_for(milliseconds(20));
    ASSERT_EQ(select(255, &code), 255);

    unsigned int length = static_cast<unsigned int>(rows.size());
    code = 0;
    EXPECT_EQ(write(rows.data(), &length, &code), 0);
    // On the thread whose session lost the printer, the code is ZELUSB_E_NOT_RECOGNISED.
    EXPECT_EQ(code, ZELUSB_E_NOT_RECOGNISED);
    EXPECT_EQ(length, 0u);

    // A fresh thread has no session, so it gets ZELUSB_E_NO_SESSION. length and code are captured
    // by reference and read only after join.
    std::thread([&] {
        length = static_cast<unsigned int>(rows.size());
        code = 0;
        EXPECT_EQ(write(rows.data(), &length, &code), 0);
        EXPECT_EQ(code, ZELUSB_E_NO_SESSION);
        EXPECT_EQ(length, 0u);
    }).join();
    closePage();
    close();
}

// The settings stored through printer-information tags 20, 21, 23 and 29
// travel in every following Print Command, beside the page option.
TEST_F(Printing, StoredSettingsTravelInThePrintCommand) {
    startPrinting();
    const Medium small{'A', 64, 16, 0};
    addMedium(0, small, small.height);
    selectMedium(small);
    const unsigned short tag20 = 0x0107;
    const unsigned char tag21 = 1, tag23 = 0x33, tag29 = 1;
    const struct {
        unsigned short tag;
        const void* value;
    } settings[] = {{20, &tag20}, {21, &tag21}, {23, &tag23}, {29, &tag29}};
    for (const auto& s : settings) {
        // Each value is passed by pointer with length 0.
        unsigned int length = 0;
        unsigned short code = 0xFFFF;
        ASSERT_EQ(setInfo(s.tag, s.value, &length, &code), 1) << s.tag;
        EXPECT_EQ(code, 0) << s.tag;
    }
    unsigned short id = 0, code = 0xFFFF;
    // Page option 2, which the check below expects in the low bits of byte 20.
    ASSERT_EQ(startpage(2, &id, &code), 1) << code;
    writeAll(pattern(std::size_t{small.width} * 3 * small.height, 3));
    closePage();

    std::vector<Bytes> printCommands;
    for (const auto& t : sim->transfers(0, true))
        if (t.size() >= 22 && t[0] == 0x01 && t[1] == 0x40) printCommands.push_back(t);
    ASSERT_EQ(printCommands.size(), 1u);
    const Bytes& p = printCommands[0];
    EXPECT_EQ(p[12], tag23);
    EXPECT_EQ(p[19], 0x07);  // the low byte of tag 20
    // 0x80 | 0x10 | 2 is 0x92.
    EXPECT_EQ(p[20], 0x80 | 0x10 | 2);  // tag 29 in bit 7, tag 21 in bit 4, the page option below
    close();
}

} // namespace
