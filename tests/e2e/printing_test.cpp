// Printing pages end to end: what the emulated printer received for a page,
// compared byte for byte with what the caller wrote, through every layout,
// and the page open's checks, identifiers and lock.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <thread>

#include "support/child_process.h"
#include "zelusb_fixture.h"

namespace {

using namespace std::chrono;
using Bytes = std::vector<unsigned char>;

struct Medium {
    unsigned char code;
    unsigned short width;
    unsigned short height;  // of one panel for multi-panel media
    unsigned char layout;
};

constexpr Medium kSingle{'B', 1844, 2492, 0};

Bytes pattern(std::size_t size, unsigned seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>((i * 131 + seed * 7 + i / 997) & 0xFF);
    return b;
}

class Printing : public zel::test::Zelusb {
protected:
    void startPrinting(int printers = 1) {
        setenv("ZELUSB_IO_TIMEOUT_MS", "1000", 1);
        start(printers, {"--print-time", "60000", "--data-timeout", "3000"});
        imageformat = libs->fn<decltype(zelusb_imageformat)>("zelusb_imageformat");
        startpage = libs->fn<decltype(zelusb_startpage)>("zelusb_startpage");
        write = libs->fn<decltype(zelusb_write)>("zelusb_write");
        endpage = libs->fn<decltype(zelusb_endpage)>("zelusb_endpage");
        setInfo = libs->fn<decltype(zelusb_setPrinterInfo)>("zelusb_setPrinterInfo");
        setIcctable = libs->fn<decltype(zelusb_setIcctable)>("zelusb_setIcctable");
        unsigned short code = 0;
        ASSERT_EQ(open(&code), 1);
    }

    // Adds a medium to the printer's list, which names the printed sheet's
    // length; the library reports one panel's height for panel media.
    void addMedium(int printer, const Medium& m, unsigned short sheetLength) {
        ASSERT_EQ(sim->ctl(printer, {"media", "add", std::to_string(m.code), std::to_string(m.width),
                                     std::to_string(sheetLength), std::to_string(m.layout)}),
                  0);
    }

    void selectMedium(const Medium& m, unsigned short format = 3) {
        unsigned char request[10] = {m.code,
                                     static_cast<unsigned char>(m.width),
                                     static_cast<unsigned char>(m.width >> 8),
                                     static_cast<unsigned char>(m.height),
                                     static_cast<unsigned char>(m.height >> 8),
                                     0,
                                     m.layout,
                                     0,
                                     0,
                                     0};
        unsigned int length = sizeof request;
        unsigned short code = 0xFFFF;
        ASSERT_EQ(setInfo(0, request, &length, &code), 1) << code;
        ASSERT_EQ(imageformat(format, 3, 8, m.width, m.height, nullptr, &code), 1) << code;
    }

    unsigned short openPage() {
        unsigned short id = 0;
        unsigned short code = 0xFFFF;
        EXPECT_EQ(startpage(0, &id, &code), 1);
        EXPECT_EQ(code, 0);
        return id;
    }

    void writeAll(const Bytes& data) {
        unsigned int length = static_cast<unsigned int>(data.size());
        unsigned short code = 0xFFFF;
        EXPECT_EQ(write(data.data(), &length, &code), 1);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(length, data.size());
    }

    void closePage() {
        unsigned short code = 0xFFFF;
        EXPECT_EQ(endpage(&code), 1);
        EXPECT_EQ(code, 0);
    }

    // The bytes of the printer's captured page `number` (from 1), once
    // `size` bytes arrived or they stopped coming for 5 seconds.
    Bytes received(unsigned number, unsigned short pageId, std::size_t size) {
        char name[64];
        std::snprintf(name, sizeof name, "page-%04u-id%03u.raw", number, unsigned(pageId & 0xFF));
        const auto file = sim->outDir() / "printer0" / name;
        std::error_code ignored;
        for (int i = 0; i < 250 && std::filesystem::file_size(file, ignored) != size; ++i)
            std::this_thread::sleep_for(milliseconds(20));
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    decltype(&zelusb_imageformat) imageformat = nullptr;
    decltype(&zelusb_startpage) startpage = nullptr;
    decltype(&zelusb_write) write = nullptr;
    decltype(&zelusb_endpage) endpage = nullptr;
    decltype(&zelusb_setPrinterInfo) setInfo = nullptr;
    decltype(&zelusb_setIcctable) setIcctable = nullptr;
};

// A whole single-image page is 13.8 MB: several work-buffer chunks.
TEST_F(Printing, IdentityTablesSendTheCallersBytesInSeveralChunks) {
    startPrinting();
    selectMedium(kSingle);
    unsigned short code = 0;
    ASSERT_EQ(setIcctable(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &code), 1);
    const Bytes page = pattern(std::size_t{kSingle.width} * 3 * kSingle.height, 1);
    ASSERT_GT(page.size(), 4u << 20);
    const unsigned short id = openPage();
    writeAll(page);
    closePage();
    EXPECT_TRUE(received(1, id, page.size()) == page);
    close();
}

TEST_F(Printing, ChannelOrderFourExchangesFirstAndThirdByteOnce) {
    startPrinting();
    const Medium small{'A', 64, 16, 0};
    addMedium(0, small, small.height);
    for (const bool tables : {false, true}) {
        SCOPED_TRACE(tables ? "with input tables" : "without tables");
        selectMedium(small, 4);
        unsigned char invert[256];
        for (int i = 0; i < 256; ++i) invert[i] = static_cast<unsigned char>(255 - i);
        unsigned short code = 0;
        const unsigned char* t = tables ? invert : nullptr;
        ASSERT_EQ(setIcctable(nullptr, nullptr, 0, t, t, t, nullptr, nullptr, nullptr, &code), 1);
        const Bytes page = pattern(std::size_t{small.width} * 3 * small.height, 2);
        const unsigned short id = openPage();
        writeAll(page);
        closePage();
        Bytes expected = page;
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

struct SheetCase {
    const char* name;
    Medium medium;
    unsigned short gap;
    unsigned short length;
};

class Sheets : public Printing, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(Sheets, PanelsAreStackedBottomUpWithWhiteGaps) {
    const SheetCase& c = GetParam();
    startPrinting();
    addMedium(0, c.medium, c.length);
    selectMedium(c.medium);
    const unsigned short id = openPage();
    const std::size_t row = std::size_t{c.medium.width} * 3;
    const std::size_t panel = row * c.medium.height;
    std::vector<Bytes> panels;
    for (unsigned p = 0; p < c.medium.layout; ++p) {
        panels.push_back(pattern(panel, 10 + p));
        const auto sentBefore = sim->transfers(0, true).size();
        writeAll(panels.back());
        if (p + 1 < c.medium.layout) {
            sim->settledTraffic();
            EXPECT_EQ(sim->transfers(0, true).size(), sentBefore) << "panel " << p << " sent something";
        }
    }
    closePage();
    // Top to bottom: the last panel written first, the first one last.
    Bytes expected;
    for (unsigned p = c.medium.layout; p-- > 0;) {
        expected.insert(expected.end(), panels[p].begin(), panels[p].end());
        if (p > 0) expected.insert(expected.end(), row * c.gap, 0xFF);
    }
    ASSERT_EQ(expected.size(), row * c.length);
    const Bytes got = received(1, id, expected.size());
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != expected[i]) {
            ADD_FAILURE() << "first difference at row " << i / row << " byte " << i % row;
            break;
        }
    }
    close();
}

INSTANTIATE_TEST_SUITE_P(Layouts, Sheets,
                         ::testing::Values(SheetCase{"TwoPanels", {0x30, 8, 1236, 2}, 22, 2494},
                                           SheetCase{"ThreePanels", {0x40, 8, 1236, 3}, 22, 3752}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another process that wants the printer while a page is open or after a
// page open failed.
class OtherProcess {
public:
    explicit OtherProcess(const std::string& lockName)
        : probe_(ZELUSB_TEST_BIN_DIR "/named_mutex_probe", std::vector<std::string>{"named_mutex_probe", lockName}) {
        EXPECT_TRUE(probe_.waitForLine("ready", 5000));
    }
    ~OtherProcess() {
        probe_.send("close\n");
        probe_.waitForLine("closed", 5000);
    }
    // True when it got the lock within 500 ms (and gave it back).
    bool takesLock() {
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

INSTANTIATE_TEST_SUITE_P(Examples, PageIds,
                         ::testing::Values(PageIdCase{"ThreeAndSeven", {"3", "7"}, 8},
                                           PageIdCase{"LastAndOne", {"255", "1"}, 2},
                                           PageIdCase{"NoneAndLast", {"255"}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Printing, ThePageIdentifierCarriesThePrinterIndex) {
    startPrinting(2);
    unsigned short code = 0;
    ASSERT_EQ(select(1, &code), 1);
    ASSERT_EQ(sim->ctl(1, {"job", "4", "1"}), 0);
    selectMedium(kSingle);
    EXPECT_EQ(openPage(), 261);
    closePage();
    close();
}

TEST_F(Printing, APageOpenWithoutMediaFailsAndLeavesThePrinterFree) {
    startPrinting();
    unsigned short id = 0xFFFF;
    unsigned short code = 0;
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
        unsigned int length = 0;
        unsigned short code = 0xFFFF;
        ASSERT_EQ(setInfo(s.tag, s.value, &length, &code), 1) << s.tag;
        EXPECT_EQ(code, 0) << s.tag;
    }
    unsigned short id = 0, code = 0xFFFF;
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
    EXPECT_EQ(p[20], 0x80 | 0x10 | 2);  // tag 29 in bit 7, tag 21 in bit 4, the page option below
    close();
}

} // namespace
