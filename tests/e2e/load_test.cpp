// Many threads of one process on a few emulated printers.
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "zelusb_fixture.h"

namespace {

class Load : public zel::test::Zelusb {};

// Every printer is in a condition of its own, so each thread's codes show
// which printer its commands reached.
struct Condition {
    std::vector<std::string> words;
    unsigned short code;
};
const Condition kConditions[] = {{{"ready"}, 0},
                                 {{"standby"}, ZELUSB_STANDBY},
                                 {{"status", "0x33"}, 2103},
                                 {{"error", "6", "8"}, 2305}};

TEST_F(Load, AHundredThreadsShareFourPrinters) {
    constexpr int kThreads = 100, kPrinters = 4, kQueries = 50;
    start(kPrinters);
    for (int p = 0; p < kPrinters; ++p) ASSERT_EQ(sim->ctl(p, kConditions[p].words), 0);
    const int descriptors = zel::test::openDescriptors();
    ASSERT_EQ(makeThread(kThreads), 1);

    std::mutex guard;
    std::map<unsigned short, int> codes;  // every code seen, and how often
    std::atomic<int> failures{0};
    std::atomic<int> strangers{0};  // codes of a printer the thread did not select
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            unsigned short code = 0;
            if (open(&code) != 1) ++failures;
            unsigned char list[128];
            if (listup(list) != kPrinters) ++failures;
            const unsigned char wanted = list[t % kPrinters];
            if (select(wanted, &code) != wanted) ++failures;
            const unsigned short expected = kConditions[wanted].code;
            for (int q = 0; q < kQueries; ++q) {
                status(&code);
                if (code != expected && code != ZELUSB_E_PRINTER_IN_USE) ++strangers;
                std::lock_guard<std::mutex> hold(guard);
                ++codes[code];
            }
            close();
        });
    }
    for (auto& t : threads) t.join();

    EXPECT_EQ(failures, 0);
    // Each thread saw its own printer's condition, or the printer's lock was
    // busy for 500 ms: nothing else.
    EXPECT_EQ(strangers, 0);
    int total = 0;
    for (const auto& [code, count] : codes) {
        total += count;
        std::printf("status %u: %d times\n", code, count);
    }
    EXPECT_EQ(total, kThreads * kQueries);
    EXPECT_EQ(zel::test::openDescriptors(), descriptors);
}

} // namespace
