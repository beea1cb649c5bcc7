// Many threads of one process on a few emulated printers.
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "zelusb_fixture.h"

namespace {

class Load : public zel::test::Zelusb {};

TEST_F(Load, AHundredThreadsShareFourPrinters) {
    constexpr int kThreads = 100, kPrinters = 4, kQueries = 50;
    start(kPrinters);
    const int descriptors = zel::test::openDescriptors();
    ASSERT_EQ(makeThread(kThreads), 1);

    std::mutex guard;
    std::map<unsigned short, int> codes;  // every code seen, and how often
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            unsigned short code = 0;
            if (open(&code) != 1) ++failures;
            unsigned char list[128];
            if (listup(list) != kPrinters) ++failures;
            const unsigned char wanted = list[t % kPrinters];
            if (select(wanted, &code) != wanted) ++failures;
            for (int q = 0; q < kQueries; ++q) {
                status(&code);
                std::lock_guard<std::mutex> hold(guard);
                ++codes[code];
            }
            close();
        });
    }
    for (auto& t : threads) t.join();

    EXPECT_EQ(failures, 0);
    int total = 0;
    for (const auto& [code, count] : codes) {
        total += count;
        std::printf("status %u: %d times\n", code, count);
        // Ready, or the printer's lock was busy for 500 ms: nothing else.
        EXPECT_TRUE(code == 0 || code == ZELUSB_E_PRINTER_IN_USE) << "code " << code << " seen " << count << " times";
    }
    EXPECT_EQ(total, kThreads * kQueries);
    EXPECT_EQ(zel::test::openDescriptors(), descriptors);
}

} // namespace
