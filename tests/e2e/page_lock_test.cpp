// An open page holds the printer against other applications: a second
// process that opens a page on the same printer meanwhile waits 500 ms for
// it and gets 1500, and gets the printer once the page is closed, or once
// the process that held it was killed.
#include <chrono>
#include <thread>

#include "page_opener_process.h"
#include "printing_fixture.h"

namespace {

using zel::test::Bytes;
using zel::test::CallOutcome;
using zel::test::Medium;
using zel::test::PageOpener;

constexpr Medium kSmall{'A', 64, 16, 0};

class PageLock : public zel::test::Printing {};

TEST_F(PageLock, ASecondProcessWaits500msAndGets1500WhileAPageIsOpen) {
    startPrinting();
    ASSERT_EQ(sim->ctl(0, {"set", "print-time", "1"}), 0);  // one page after another
    addMedium(0, kSmall, kSmall.height);
    selectMedium(kSmall);
    // Opened before the page: opening waits for a held printer.
    PageOpener other(kSmall.code, kSmall.width, kSmall.height);
    ASSERT_TRUE(other.ready());

    openPage();
    const CallOutcome refused = other.startpage();
    EXPECT_EQ(refused.returned, 0);
    EXPECT_EQ(refused.code, unsigned{ZELUSB_E_PRINTER_IN_USE});
    EXPECT_GE(refused.value, 450);
    EXPECT_LT(refused.value, 5000);
    writeAll(zel::test::pattern(std::size_t{kSmall.width} * 3 * kSmall.height, 30));
    closePage();

    const CallOutcome taken = other.startpage();
    EXPECT_EQ(taken.returned, 1);
    EXPECT_EQ(taken.code, 0u);
    EXPECT_TRUE(other.endpage());
    close();
}

// Two applications share the printer; the one with a page open is killed
// (SIGKILL) with none or half of its page sent, while the other waits for the
// printer. The waiting one gets the printer once the abandoned lock is
// repaired (the attempt that finds it abandoned counts as refused), and its
// page prints whole.
TEST_F(PageLock, AProcessKilledWithAPageOpenLeavesThePrinterToTheNext) {
    using namespace std::chrono;
    constexpr Medium kPage{'A', 320, 100, 0};
    constexpr std::size_t kPageBytes = std::size_t{kPage.width} * 3 * kPage.height;
    startPrinting();
    ASSERT_EQ(sim->ctl(0, {"set", "print-time", "1"}), 0);
    addMedium(0, kPage, kPage.height);
    Bytes openerPage(kPageBytes);  // what page_opener writes: byte i is i mod 251
    for (std::size_t i = 0; i < kPageBytes; ++i) openerPage[i] = static_cast<unsigned char>(i % 251);

    for (const std::size_t sentBeforeKill : {std::size_t{0}, kPageBytes / 2}) {
        SCOPED_TRACE(std::to_string(sentBeforeKill) + " bytes sent before the kill");
        const auto pagesBefore = sim->capturedFiles(0, ".raw").size();
        PageOpener killed(kPage.code, kPage.width, kPage.height);
        PageOpener next(kPage.code, kPage.width, kPage.height);
        ASSERT_TRUE(killed.ready());
        ASSERT_TRUE(next.ready());
        ASSERT_EQ(killed.startpage().returned, 1);
        if (sentBeforeKill) {
            ASSERT_EQ(killed.write(sentBeforeKill).returned, 1);
        }

        CallOutcome taken = next.startpageWhile([&] { killed.kill(); });
        for (int attempt = 0; attempt < 2 && taken.returned != 1; ++attempt) {
            EXPECT_EQ(taken.code, unsigned{ZELUSB_E_PRINTER_IN_USE});
            taken = next.startpage();
        }
        ASSERT_EQ(taken.returned, 1) << taken.code;
        const CallOutcome whole = next.write(kPageBytes);
        EXPECT_EQ(whole.returned, 1) << whole.code;
        EXPECT_EQ(whole.value, static_cast<long>(kPageBytes));
        EXPECT_TRUE(next.endpage());

        // Its page is the last one the printer saved, and it is whole.
        const auto began = steady_clock::now();
        std::vector<std::filesystem::path> pages;
        std::error_code ignored;
        while (steady_clock::now() - began < seconds(5) &&
               ((pages = sim->capturedFiles(0, ".raw")).size() <= pagesBefore ||
                std::filesystem::file_size(pages.back(), ignored) != kPageBytes))
            std::this_thread::sleep_for(milliseconds(20));
        ASSERT_GT(pages.size(), pagesBefore);
        std::ifstream in(pages.back(), std::ios::binary);
        EXPECT_TRUE(Bytes(std::istreambuf_iterator<char>(in), {}) == openerPage);
    }
    close();
}

} // namespace
