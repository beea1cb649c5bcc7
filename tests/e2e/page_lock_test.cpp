// An open page holds the printer against other applications: a second
// process that opens a page on the same printer meanwhile waits 500 ms for
// it and gets 1500, and gets the printer once the page is closed.
#include <sstream>

#include "printing_fixture.h"
#include "support/child_process.h"

namespace {

using zel::test::Medium;

constexpr Medium kSmall{'A', 64, 16, 0};

// What the second application's zelusb_startpage did.
struct StartOutcome {
    int returned = -1;
    unsigned code = 0;
    long ms = -1;
};

// page_opener (a program of its own, linked to libzelusb.so) on the same
// emulated printer.
class SecondApplication {
public:
    explicit SecondApplication(const Medium& m)
        : process_(ZELUSB_TEST_BIN_DIR "/page_opener", {"page_opener", std::to_string(m.code),
                                                         std::to_string(m.width), std::to_string(m.height)}) {
        ready_ = process_.waitForLine("ready", 10000);
    }
    ~SecondApplication() {
        process_.send("close\n");
        process_.waitForLine("closed", 10000);
    }
    bool ready() const { return ready_; }

    StartOutcome startpage() {
        process_.send("startpage\n");
        StartOutcome outcome;
        if (const auto line = process_.readLine(10000)) {
            std::istringstream words(*line);
            std::string word;
            words >> word >> outcome.returned >> outcome.code >> outcome.ms;
        }
        return outcome;
    }
    bool endpage() {
        process_.send("endpage\n");
        return process_.waitForLine("endpage 1 0", 10000);
    }

private:
    zel::test::ChildProcess process_;
    bool ready_ = false;
};

class PageLock : public zel::test::Printing {};

TEST_F(PageLock, ASecondProcessWaits500msAndGets1500WhileAPageIsOpen) {
    startPrinting();
    ASSERT_EQ(sim->ctl(0, {"set", "print-time", "1"}), 0);  // one page after another
    addMedium(0, kSmall, kSmall.height);
    selectMedium(kSmall);
    SecondApplication other(kSmall);  // opened before the page: opening waits for a held printer
    ASSERT_TRUE(other.ready());

    openPage();
    const StartOutcome refused = other.startpage();
    EXPECT_EQ(refused.returned, 0);
    EXPECT_EQ(refused.code, unsigned{ZELUSB_E_PRINTER_IN_USE});
    EXPECT_GE(refused.ms, 450);
    EXPECT_LT(refused.ms, 5000);
    writeAll(zel::test::pattern(std::size_t{kSmall.width} * 3 * kSmall.height, 30));
    closePage();

    const StartOutcome taken = other.startpage();
    EXPECT_EQ(taken.returned, 1);
    EXPECT_EQ(taken.code, 0u);
    EXPECT_TRUE(other.endpage());
    close();
}

} // namespace
