// Many connections and the control channel using the model at once: every
// command is carried out exactly once and each printer's answers stay whole.
#include "tests/zelsim_model/model_test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace zelsim::test {
namespace {

// Thread t sends to printer t % 2 on its own connection number t, so each printer gets two data
// connections while the control thread runs beside them. Zero print time keeps jobs from holding
// the printers.
TEST(ModelConcurrency, ConnectionsAndControlRunInParallel) {
    ModelOptions options;
    options.printers = 2;
    options.printer.printTimeMs = 0;
    options.printer.media.push_back({'T', 4, 4, 0});
    PrinterModel model(options);
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&model, t] {
            const int printer = t % 2;
            const Bytes led{0x03, 0x40, 0x00, 0x00};
            const Bytes status{0x01, 0x00, 0x00, 0x00};
            for (int i = 0; i < kRounds; ++i) {
                const auto a = model.onTransfer(printer, static_cast<std::uint64_t>(t), led.data(), led.size());
                const auto b = model.onTransfer(printer, static_cast<std::uint64_t>(t), status.data(), status.size());
                // The LED packet is answered with a bare 10-byte header and the status request
                // with 80 bytes; any other count or size means replies were mixed or cut between
                // threads. Returning stops the thread at its first failure instead of reporting
                // 300.
                if (a.size() != 1 || a[0].bytes.size() != 10 || b.size() != 1 || b[0].bytes.size() != 80) {
                    ADD_FAILURE() << "answer broken in thread " << t;
                    return;
                }
            }
        });
    }
    // The control thread alternates printers with i % 2, and i % 256 keeps the value written to
    // byte76 within a byte.
    threads.emplace_back([&model] {
        for (int i = 0; i < kRounds; ++i) {
            model.onControl(i % 2, {"show"});
            model.onControl(i % 2, {"set", "byte76", std::to_string(i % 256)});
        }
    });
    for (auto& thread : threads) thread.join();
    // Threads 0 and 2 use printer 0 and threads 1 and 3 use printer 1, so each printer counts 4 /
    // 2 × 300 = 600 flashes; a lost or doubled LED command changes the total.
    EXPECT_EQ(model.state(0).ledFlashes, unsigned(kThreads / 2 * kRounds));
    EXPECT_EQ(model.state(1).ledFlashes, unsigned(kThreads / 2 * kRounds));
}

TEST(ModelConcurrency, PageDataFromManyConnectionsIsCountedOnce) {
    ModelOptions options;
    options.printer.media.push_back({'T', 64, 64, 0});
    PrinterModel model(options);
    // The print command goes out on connection 1, and the page data come from connections 0 to 3.
    const Bytes print = concat({{0x01, 0x40, 0x12, 0x00, 1, 1, 0}, u16le(64), u16le(64), Bytes(11, 0)});
    ASSERT_EQ(send(model, print).size(), 1u);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&model, t] {
            // 64 × 64 × 3 = 12288 page bytes equal 4 threads × 16 writes × 192 bytes, so the page
            // completes with the last write and no byte is left over to be read as a command.
            const Bytes piece(64 * 3, static_cast<std::uint8_t>(t));
            for (int i = 0; i < 16; ++i) model.onTransfer(0, static_cast<std::uint64_t>(t), piece.data(), piece.size());
        });
    }
    for (auto& thread : threads) thread.join();
    const PrinterState s = model.state(0);
    ASSERT_EQ(s.captures.size(), 1u);
    EXPECT_TRUE(s.captures[0].complete);
    EXPECT_FALSE(s.dataPhase.has_value());
}

} // namespace
} // namespace zelsim::test
