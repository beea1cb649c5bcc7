// A printer that trickles the data blocks of a size answer, each just inside
// the transfer time limit: a read of many blocks gives up at one overall
// deadline with 2600 instead of following the printer for ever, and other
// threads get the library lock between its blocks.
#include <functional>
#include <ostream>
#include <thread>

#include "printing_fixture.h"

namespace {

using zel::test::Medium;

constexpr Medium kSmall{'A', 64, 16, 0};

struct Case {
    const char* name;
    std::vector<std::vector<std::string>> setup;  // emulator control words
    // The operation; its return value and code.
    std::function<int(class Trickling&, unsigned short*)> run;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Both reads are cut into this many blocks.
constexpr std::size_t kBlocks = 60;

class Trickling : public zel::test::Printing, public ::testing::WithParamInterface<Case> {
public:
    int startPage(unsigned short* code) {
        unsigned short id = 0;
        return startpage(0, &id, code);
    }
    int readToneCurve(unsigned short* code) {
        unsigned short curve[768];
        return libs->fn<decltype(zelusb_getPrinterToneCurve)>("zelusb_getPrinterToneCurve")(1, 1, curve, code);
    }
};

// The data blocks printer 0 sent so far.
std::size_t blocksSent(const zel::test::ZelsimProcess& sim) {
    std::size_t n = 0;
    for (const auto& t : sim.transfers(0, false))
        if (t.size() >= 3 && t.size() == 2u + t[1]) ++n;
    return n;
}

TEST_P(Trickling, GivesUpAtItsDeadlineAndLetsOtherThreadsIn) {
    startPrinting();
    addMedium(0, kSmall, kSmall.height);
    selectMedium(kSmall);
    setenv("ZELUSB_IO_TIMEOUT_MS", "300", 1);
    for (const auto& words : GetParam().setup) ASSERT_EQ(sim->ctl(0, words), 0);
    ASSERT_EQ(sim->ctl(0, {"blocks", "1", "trickle", "150"}), 0);  // inside the 300 ms limit

    // Another thread lists the printers while the blocks trickle in.
    short listed = 0;
    std::size_t blocksBeforeListed = 0;
    std::thread other([&] {
        while (blocksSent(*sim) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        unsigned char list[128];
        listed = listup(list);
        blocksBeforeListed = blocksSent(*sim);
    });
    unsigned short code = 0xFFFF;
    const int returned = GetParam().run(*this, &code);
    other.join();

    EXPECT_EQ(returned, 0);
    EXPECT_EQ(code, ZELUSB_E_USB);
    EXPECT_EQ(listed, 1);
    EXPECT_LT(blocksBeforeListed, kBlocks);  // the listing did not wait for the whole read
    close();
    unsetenv("ZELUSB_IO_TIMEOUT_MS");
}

INSTANTIATE_TEST_SUITE_P(
    MultiBlockReads, Trickling,
    ::testing::Values(Case{"PrePrintData",
                           {{"set", "block-size", "1"}, {"set", "preprint-bytes", "60"}},
                           [](Trickling& fixture, unsigned short* code) { return fixture.startPage(code); }},
                      Case{"ToneCurve",
                           {{"set", "block-size", "26"}},
                           [](Trickling& fixture, unsigned short* code) { return fixture.readToneCurve(code); }}),
    [](const ::testing::TestParamInfo<Case>& test) { return test.param.name; });

} // namespace
