// An open page holds the printer against other applications: a second
// process that opens a page on the same printer meanwhile waits 500 ms for
// it and gets 1500, and gets the printer once the page is closed.
#include "page_opener_process.h"
#include "printing_fixture.h"

namespace {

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

} // namespace
