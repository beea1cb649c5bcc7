// A printer that answers wrongly - payloads longer or shorter than the
// command's, length fields that disagree, counts larger than the entries
// that follow, data blocks dropped, cut or miscounted - never makes an
// information or device-control operation write outside the caller's
// buffer. The buffers are exactly as large as the caller says, on the heap,
// so that the sanitizer build catches a single byte too many.
#include <array>
#include <cstring>
#include <memory>

#include "information_fixture.h"

namespace {

using namespace zel::test;

// A fault that hits every command of one operation.
struct Fault {
    // Label shown in SCOPED_TRACE.
    const char* name;
    // The words passed to the emulator's control call to install the fault.
    std::vector<std::string> words;
};

// Shared by the information, tone-curve, print-ID and device-control tests, each of which walks
// every row.
const Fault kFaults[] = {
    {"payload longer", {"payload", "40", "120"}},
    {"payload beyond one answer", {"payload", "40", "3000"}},
    {"payload shorter", {"payload", "40", "-30"}},
    {"no payload", {"payload", "40", "-65535"}},
    {"extra bytes", {"badlength", "40", "60"}},
    {"missing bytes", {"badlength", "40", "-6"}},
    {"count too large", {"count", "40", "250"}},
    {"count of every entry", {"count", "40", "0xFFFF"}},
};

class Hostile : public PrinterFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp starts the library and emulator, and removed only after the
        // base TearDown.
        setenv("ZELUSB_IO_TIMEOUT_MS", "400", 1);
        PrinterFixture::SetUp();
        ctl({"set", "diag-time", "0"});
    }
    void TearDown() override {
        PrinterFixture::TearDown();
        unsetenv("ZELUSB_IO_TIMEOUT_MS");
    }
    void fault(const Fault& f) {
        // Clears first, so only one fault is active at a time.
        ctl({"faults", "clear"});
        ctl(f.words);
    }
};

TEST_F(Hostile, InformationTagsStayInsideTheBuffer) {
    const unsigned short tags[] = {0,  2,  3,  4,  5,  7,  8,   16,  26,  30,  31,
                                   40, 50, 60, 65, 70, 75, 200, 204, 217, 400, 999};
    std::vector<unsigned> sizes;
    for (unsigned short tag : tags) {
        unsigned size = 0;
        // A null buffer asks only for the size, which becomes the room given below.
        ASSERT_EQ(getInfo(tag, nullptr, &size), 1) << tag;
        sizes.push_back(size);
    }
    for (const Fault& f : kFaults) {
        for (std::size_t t = 0; t < std::size(tags); ++t) {
            fault(f);  // enough for the commands of the three reads below
            // Three rooms per tag: the full size, one byte, and 29 when the size is above 28,
            // otherwise the full size again. A size of 61 gives 61, 1 and 29.
            for (unsigned room : {sizes[t], 1u, sizes[t] > 28 ? 29u : sizes[t]}) {
                SCOPED_TRACE(std::string(f.name) + ", tag " + std::to_string(tags[t]) + ", room " +
                             std::to_string(room));
                // Exactly room bytes on the heap, so a write one past the end trips the sanitizer
                // build.
                auto buffer = std::make_unique<std::uint8_t[]>(room);
                unsigned length = room;
                const int flag = getInfo(tags[t], buffer.get(), &length);
                EXPECT_LE(length, room);
                // A failed read must report a length of zero.
                if (!flag) {
                    EXPECT_EQ(length, 0u);
                }
            }
        }
    }
}

TEST_F(Hostile, AMediaCountBeyondTheEntriesListsWhatCame) {
    ctl({"count", "1", "200"});
    // 103 bytes is three header bytes plus room for ten 10-byte entries.
    auto buffer = std::make_unique<std::uint8_t[]>(103);
    unsigned length = 103;
    ASSERT_EQ(getInfo(0, buffer.get(), &length), 1);
    EXPECT_EQ(buffer[2], 200);  // the count as the printer stated it
    // Only six entries arrived, so everything from byte 3 + 60 onward stays zero.
    for (std::size_t i = 3 + 10 * 6; i < 103; ++i) EXPECT_EQ(buffer[i], 0) << i;  // six entries came
}

TEST_F(Hostile, AnErrorLogCountBeyondTenReadsTen) {
    ctl({"count", "1", "0xFFFF"});
    const std::size_t m = mark();
    auto buffer = std::make_unique<std::uint8_t[]>(61);
    // 61 bytes is one count byte plus ten 6-byte entries, as buffer[0], buffer[1] and buffer[7] in
    // the next test show.
    unsigned length = 61;
    EXPECT_EQ(getInfo(50, buffer.get(), &length), 1);
    // Status, count and ten entry reads: the stated count is capped at ten.
    EXPECT_EQ(commandsSince(m).size(), 1u + 1u + 10u);
}

TEST_F(Hostile, AnErrorLogFailingPartWayFails) {
    // The fourth command onward is answered with an error, so entry 1 fails.
    ctl({"after", "3", "errorclass", "1", "0x03"});  // status, count, entry 0 pass
    std::array<std::uint8_t, 61> buffer{};
    unsigned length = 61;
    EXPECT_EQ(getInfo(50, buffer.data(), &length), 0);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(buffer[0], 10);
    EXPECT_NE(buffer[1], 0);  // entry 0 was kept
    EXPECT_EQ(buffer[7], 0);
}

TEST_F(Hostile, AnErrorAnswerAfterAGoodStatusFailsTheTag) {
    for (unsigned short tag : {0, 4, 16, 30, 200, 400, 999}) {
        // Every command after the first, the status query, gets an error answer.
        ctl({"after", "1", "errorclass", "1", "0x31"});
        std::array<std::uint8_t, 64> buffer{};
        unsigned length = 64;
        EXPECT_EQ(getInfo(tag, buffer.data(), &length), 0) << tag;
        EXPECT_EQ(length, 0u) << tag;
    }
}

// --- tone curves

class HostileCurve : public Hostile {
protected:
    void SetUp() override {
        Hostile::SetUp();
        // With 255-byte blocks, the 1536-byte curve takes seven blocks: six full ones plus 6
        // bytes.
        ctl({"set", "block-size", "255"});
    }
    // Reads curve 1 into a buffer of exactly 1536 bytes.
    std::pair<int, unsigned short> read(std::vector<std::uint8_t>& out) {
        auto buffer = std::make_unique<unsigned short[]>(ZELUSB_TONE_CURVE_SIZE / 2);
        // 0xEE marks bytes the library never wrote. The buffer is ZELUSB_TONE_CURVE_SIZE / 2
        // shorts, exactly 1536 bytes.
        std::memset(buffer.get(), 0xEE, ZELUSB_TONE_CURVE_SIZE);
        unsigned short code = 0xFFFF;
        auto get = libs->fn<decltype(zelusb_getPrinterToneCurve)>("zelusb_getPrinterToneCurve");
        const int flag = get(1, 1, buffer.get(), &code);
        out.assign(reinterpret_cast<std::uint8_t*>(buffer.get()),
                   reinterpret_cast<std::uint8_t*>(buffer.get()) + ZELUSB_TONE_CURVE_SIZE);
        return {flag, code};
    }
    std::vector<std::uint8_t> curve() {
        std::vector<std::uint8_t> c;
        ctl({"faults", "clear"});
        // A fault-free read serves as the reference for comparisons.
        EXPECT_EQ(read(c), (std::pair<int, unsigned short>{1, 0}));
        return c;
    }
};

TEST_F(HostileCurve, AnAnnouncementBeyondOneCurveReadsOneCurve) {
    const auto expected = curve();
    ctl({"count", "1", "5000"});
    std::vector<std::uint8_t> got;
    // A stated size of 5000 still fills only the 1536 bytes.
    EXPECT_EQ(read(got), (std::pair<int, unsigned short>{1, 0}));
    EXPECT_EQ(got, expected);
}

TEST_F(HostileCurve, ASmallerAnnouncementReadsOnlyThat) {
    const auto expected = curve();
    ctl({"count", "1", "100"});
    std::vector<std::uint8_t> got;
    EXPECT_EQ(read(got), (std::pair<int, unsigned short>{1, 0}));
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 100, expected.begin()));
    // Every byte past the first 100 must still hold the fill.
    for (std::size_t i = 100; i < got.size(); ++i) ASSERT_EQ(got[i], 0xEE) << i;
    EXPECT_EQ(curve(), expected);  // the blocks left over do not disturb the next read
}

TEST_F(HostileCurve, BlockFaults) {
    const auto expected = curve();
    struct Case {
        const char* name;
        std::vector<std::string> words;
        int flag;
        // The good counts follow from 255-byte blocks: dropping from the third block leaves 2 ×
        // 255 = 510 good bytes, and a fault in the second block leaves 255.
        std::size_t good;  // leading bytes that arrived
    };
    const Case cases[] = {
        {"blocks dropped from the third", {"blocks", "1", "drop", "3"}, 0, 510},
        {"no block at all", {"blocks", "1", "drop", "1"}, 0, 0},
        {"second block without data", {"blocks", "1", "short", "2", "0"}, 0, 255},
        {"second block of one byte", {"blocks", "1", "short", "2", "1"}, 0, 255},
        {"a miscounted block", {"blocks", "1", "count", "2", "99"}, 1, 1536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl({"faults", "clear"});
        ctl(c.words);
        std::vector<std::uint8_t> got;
        EXPECT_EQ(read(got), (std::pair<int, unsigned short>{c.flag, ZELUSB_E_USB}));
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(c.good), expected.begin()));
        // The guard skips the loop when every byte arrived.
        for (std::size_t i = c.good; i < got.size() && c.good < got.size(); ++i) ASSERT_EQ(got[i], 0xEE) << i;
    }
}

TEST_F(HostileCurve, SizeAnswerFaults) {
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(f.name);
        fault(f);
        std::vector<std::uint8_t> got;
        // No expectation on the outcome: only the sanitizer build can catch a write past the
        // buffer.
        read(got);  // whatever the outcome, nothing beyond the 1536 bytes
    }
}

// --- print-ID status and the job list behind it

TEST_F(Hostile, PrintIdStatusStaysInsideItsEightBytes) {
    // A long print time keeps job 5 on the printer across the loop.
    ctl({"set", "print-time", "600000"});
    ctl({"job", "5", "1"});
    auto query = libs->fn<decltype(zelusb_getPrintIDStatus)>("zelusb_getPrintIDStatus");
    for (const Fault& f : kFaults) {
        for (unsigned short page : {0, 5, 9}) {
            SCOPED_TRACE(std::string(f.name) + ", page " + std::to_string(page));
            fault(f);
            auto idStatus = std::make_unique<std::uint8_t[]>(8);
            unsigned short code = 0;
            query(page, idStatus.get(), &code);
        }
    }
    ctl({"faults", "clear"});
    // Each job state value, including 0xFFFF, must give flag 1 and code 0 when no fault is active.
    for (const char* state : {"0", "0x0100", "0x0200", "0x1234", "0xFFFF"}) {
        ctl({"jobstate", "1", state});
        auto idStatus = std::make_unique<std::uint8_t[]>(8);
        unsigned short code = 0xFFFF;
        EXPECT_EQ(query(5, idStatus.get(), &code), 1) << state;
        EXPECT_EQ(code, 0) << state;
    }
}

TEST_F(Hostile, CancelAndDeviceControlUnderFaults) {
    ctl({"set", "print-time", "600000"});
    auto cancel = libs->fn<decltype(zelusb_cancelCopies)>("zelusb_cancelCopies");
    auto cut = libs->fn<decltype(zelusb_setCutList)>("zelusb_setCutList");
    auto blink = libs->fn<decltype(zelusb_blinkLED)>("zelusb_blinkLED");
    // A 73-byte cut list, all zero except a first byte of 1.
    auto list = std::make_unique<std::uint8_t[]>(73);
    std::memset(list.get(), 0, 73);
    list[0] = 1;
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(f.name);
        ctl({"faults", "clear"});
        sim->ctl(0, {"job", "5", "1"});  // refused while the last one's job is still there
        fault(f);
        unsigned short code = 0;
        // The results go unchecked: the test only requires that these calls stay inside their
        // buffers under each fault.
        cancel(0xFFFF, &code);
        cut(list.get(), &code);
        blink(&code);
    }
}

} // namespace
