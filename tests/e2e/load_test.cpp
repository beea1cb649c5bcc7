// Many threads of one process on a few emulated printers.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "contended_page.h"
#include "printing_fixture.h"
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

// A hundred threads print on eight printers, about a dozen threads on each,
// every thread its own pages; the printers' locks keep the pages apart, so
// each printer receives every page sent to it whole and nothing else.
class LoadPrinting : public zel::test::Zelusb {
protected:
    // Every page file the emulator saved for the printer, once `pages` of
    // them hold `size` bytes each or 20 s passed.
    std::vector<zel::test::Bytes> capturedPages(int printer, std::size_t pages, std::size_t size) {
        using namespace std::chrono;
        const auto complete = [&] {
            const auto files = sim->capturedFiles(printer, ".raw");
            return files.size() == pages && std::all_of(files.begin(), files.end(), [&](const auto& f) {
                       std::error_code ignored;
                       return std::filesystem::file_size(f, ignored) == size;
                   });
        };
        const auto began = steady_clock::now();
        while (!complete() && steady_clock::now() - began < seconds(20)) std::this_thread::sleep_for(milliseconds(20));
        std::vector<zel::test::Bytes> out;
        for (const auto& file : sim->capturedFiles(printer, ".raw")) {
            std::ifstream in(file, std::ios::binary);
            out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return out;
    }
};

TEST_F(LoadPrinting, AHundredThreadsPrintOnEightPrintersAndEveryPageArrivesWhole) {
    using namespace std::chrono;
    constexpr int kThreads = 100, kPrinters = 8, kPages = 2;
    // Three data packets and a bit: pages that interleaved would show it.
    constexpr zel::test::Medium kPage{'A', 96, 40, 0};
    constexpr std::size_t kPageBytes = std::size_t{kPage.width} * 3 * kPage.height;
    setenv("ZELUSB_IO_TIMEOUT_MS", "30000", 1);
    start(kPrinters, {"--print-time", "1", "--data-timeout", "30000"});
    for (int p = 0; p < kPrinters; ++p)
        ASSERT_EQ(sim->ctl(p, {"media", "add", std::to_string(kPage.code), std::to_string(kPage.width),
                               std::to_string(kPage.height), "0"}),
                  0);
    const zel::test::PageExports calls(*libs);
    const int descriptors = zel::test::openDescriptors();
    ASSERT_EQ(makeThread(kThreads), 1);

    // Page p of thread t: a pattern of its own (seeds below 256 differ).
    const auto pageOf = [&](int t, int p) { return zel::test::pattern(kPageBytes, unsigned(t * kPages + p)); };
    std::mutex guard;
    std::vector<std::string> failures;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const auto printer = static_cast<unsigned char>(t % kPrinters);
            std::string failure;
            {
                zel::test::ContendedPrinter session(calls, printer, kPage.code, kPage.width, kPage.height, seconds(60));
                if (!session.ready()) failure = session.failure();
                for (int p = 0; failure.empty() && p < kPages; ++p) {
                    duration<double, std::milli> waited{};
                    if (!session.printPage(pageOf(t, p), &waited))
                        failure = "page " + std::to_string(p) + ": " + session.failure();
                }
            }
            if (failure.empty()) return;
            std::lock_guard<std::mutex> hold(guard);
            failures.push_back("thread " + std::to_string(t) + ": " + failure);
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& failure : failures) ADD_FAILURE() << failure;

    for (int printer = 0; printer < kPrinters; ++printer) {
        SCOPED_TRACE("printer " + std::to_string(printer));
        std::vector<zel::test::Bytes> expected;
        for (int t = printer; t < kThreads; t += kPrinters)
            for (int p = 0; p < kPages; ++p) expected.push_back(pageOf(t, p));
        auto received = capturedPages(printer, expected.size(), kPageBytes);
        ASSERT_EQ(received.size(), expected.size());
        std::sort(expected.begin(), expected.end());
        std::sort(received.begin(), received.end());
        EXPECT_TRUE(received == expected) << "a page arrived cut, mixed or twice";
    }
    EXPECT_EQ(zel::test::openDescriptors(), descriptors);
    unsetenv("ZELUSB_IO_TIMEOUT_MS");
}

} // namespace
