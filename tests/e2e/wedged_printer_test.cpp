// A printer left in the wrong phase by somebody else's page.
//
// A page cut off mid-stream (its process killed, its printer unplugged and
// plugged back) leaves the printer waiting for the rest of the page: it takes
// every later command as page data, and with no data time-out of its own it
// waits for ever. The next user ends that data phase and cancels the cut-off
// job, so the next application prints at once and no half-blank sheet is
// reported printed.
//
// A printer that took a whole sheet as commands answers each piece with an
// error: all of those answers are stale, and the next operation still gets
// its own answer. The same holds when the rest of a cut-off page goes to a
// printer that has left its data phase meanwhile (switched off and on): the
// listing that ends the page still reads the printer's serial number.
#include <cstring>
#include <string>

#include "page_opener_process.h"
#include "platform/named_mutex.h"
#include "printing_fixture.h"

namespace {

using zel::test::Bytes;
using zel::test::Medium;
using zel::test::PageOpener;

constexpr Medium kPage{'A', 640, 480, 0};
constexpr std::size_t kPageBytes = std::size_t{kPage.width} * 3 * kPage.height;

// What page_opener writes: byte i of a page is i mod 251.
Bytes openerPage() {
    Bytes b(kPageBytes);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i % 251);
    return b;
}

class CutOffPage : public zel::test::Printing {
protected:
    void SetUp() override {
        setenv("ZELUSB_IO_TIMEOUT_MS", "1000", 1);
        // A printer that waits for the rest of a page for ever; its jobs
        // print slowly enough to be cancelled.
        start(1, {"--data-timeout", "0", "--print-time", "60000"});
        addMedium(0, kPage, kPage.height);
    }

    std::string show() {
        std::string text;
        EXPECT_EQ(sim->ctl(0, {"show"}, &text), 0);
        return text;
    }

    // page_opener opens page 1 and sends half of it.
    void halfAPage(PageOpener& opener) {
        ASSERT_TRUE(opener.ready());
        const auto opened = opener.startpage();
        ASSERT_EQ(opened.returned, 1) << opened.code;
        const auto half = opener.write(kPageBytes / 2);
        ASSERT_EQ(half.returned, 1) << half.code;
        sim->settledTraffic();
        ASSERT_NE(show().find("data phase: page 1, 458752 of 921600 bytes"), std::string::npos) << show();
    }

    // Another application prints a whole page at once, and the printer
    // receives it whole; the cut-off page's job is cancelled, not printed.
    void nextApplicationPrints() {
        PageOpener next(kPage.code, kPage.width, kPage.height);
        ASSERT_TRUE(next.ready());
        const auto opened = next.startpage();
        ASSERT_EQ(opened.returned, 1) << opened.code;
        const auto whole = next.write(kPageBytes);
        EXPECT_EQ(whole.returned, 1) << whole.code;
        EXPECT_EQ(whole.value, static_cast<long>(kPageBytes));
        EXPECT_TRUE(next.endpage());
        EXPECT_EQ(received(2, 2, kPageBytes), openerPage());
        const std::string state = show();
        EXPECT_NE(state.find("print ID 1, 640 x 480, copies 0/1, cancelled"), std::string::npos) << state;
        EXPECT_NE(state.find("print ID 2, 640 x 480, copies 0/1, printing"), std::string::npos) << state;
        EXPECT_NE(state.find("data phase: none"), std::string::npos) << state;
    }
};

TEST_F(CutOffPage, AProcessKilledHalfWayThroughAPageLeavesThePrinterUsable) {
    {
        PageOpener killed(kPage.code, kPage.width, kPage.height);
        halfAPage(killed);
        killed.kill();
    }
    ASSERT_FALSE(HasFailure());
    nextApplicationPrints();
}

TEST_F(CutOffPage, APrinterPluggedBackHalfWayThroughAPageIsUsableAgain) {
    {
        PageOpener cut(kPage.code, kPage.width, kPage.height);
        halfAPage(cut);
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(sim->ctl(0, {"unplug"}), 0);
        ASSERT_EQ(sim->ctl(0, {"plug"}), 0);
        EXPECT_EQ(cut.write(kPageBytes / 2).returned, 0);
        EXPECT_TRUE(cut.endpage());
    }  // the application ends normally
    ASSERT_FALSE(HasFailure());
    nextApplicationPrints();
}

class StaleAnswers : public zel::test::Printing {};

TEST_F(StaleAnswers, ASheetTakenAsCommandsLeavesNoAnswerForTheNextOperation) {
    startPrinting();
    constexpr Medium kLong{'B', 1024, 1000, 0};  // 750 pieces of 4096 bytes
    addMedium(0, kLong, kLong.height);
    selectMedium(kLong);
    openPage();
    ASSERT_EQ(sim->ctl(0, {"abort"}), 0);  // the printer leaves the data phase
    writeAll(Bytes(std::size_t{kLong.width} * 3 * kLong.height, 0xFF));
    closePage();
    sim->settledTraffic();  // every piece was answered with an error

    EXPECT_EQ(statusCode(), 0);
    EXPECT_EQ(statusCode(), 0);
    close();
}

// A page of printer 0 cut off 100 bytes short, as the lock's note keeps it
// for the next user; the printer itself is no longer in a data phase.
void leaveCutOffPageNote(const std::string& lockName) {
    auto lock = zel::platform::NamedMutex::open(lockName);
    ASSERT_TRUE(lock);
    lock->setNote(1ull << 63 | 1ull << 32 | 100);  // open, print ID 1, 100 bytes left
}

TEST_F(StaleAnswers, TheRestOfACutOffPageTakenAsCommandsLeavesTheListingItsSerialNumber) {
    start(1);
    leaveCutOffPageNote(sim->lockName(0));
    // Answers come late, the cancel's answer later than the one to the rest
    // of the page, which the cancel's reader takes: the cancel's answer
    // arrives after the serial number query went out, before its answer.
    ASSERT_EQ(sim->ctl(0, {"delay", "3", "400"}), 0);  // the rest, the cancel, the query
    ASSERT_EQ(sim->ctl(0, {"delay", "1", "100"}), 0);  // the rest of the page (the later fault counts)
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1) << code;
    const auto getInfo = libs->fn<decltype(zelusb_getPrinterInfo)>("zelusb_getPrinterInfo");
    unsigned length = 8;
    std::uint8_t serial[8] = {};
    ASSERT_EQ(getInfo(26, serial, &length), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(serial), 8), sim->serial(0).substr(0, 8));
    EXPECT_EQ(statusCode(), 0);
    close();
}

} // namespace
