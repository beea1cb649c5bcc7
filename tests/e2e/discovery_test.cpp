// Opening against emulated printers: enumeration, serial numbers, the clock,
// selection.
#include <atomic>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "zelusb_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class Discovery : public zel::test::Zelusb {
protected:
    // `zelsim ctl` for printers 0..printers-1, a few at a time (each is a
    // process of its own that mostly waits); true when every one succeeded.
    bool everyPrinterTakes(const std::vector<std::string>& words, int printers) {
        std::atomic<int> next{0}, failed{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 8; ++w)
            workers.emplace_back([&] {
                for (int k; (k = next++) < printers;)
                    if (sim->ctl(k, words) != 0) ++failed;
            });
        for (auto& w : workers) w.join();
        return failed == 0;
    }
};

// Seconds between the host's local time and a Set Clock Command's fields.
double clockSkew(const Bytes& packet) {
    std::tm sent{};
    sent.tm_sec = packet[5];
    sent.tm_min = packet[6];
    sent.tm_hour = packet[7];
    sent.tm_mday = packet[8];
    sent.tm_mon = packet[9] - 1;
    sent.tm_year = 100 + packet[10];
    sent.tm_isdst = -1;
    return std::difftime(std::time(nullptr), std::mktime(&sent));
}

TEST_F(Discovery, TwoPrintersAreListedWithTheirSerialNumbers) {
    start(2);
    unsigned short code = 0xFFFF;
    ASSERT_EQ(open(&code), 1);
    EXPECT_EQ(code, 0);

    unsigned char list[128];
    EXPECT_EQ(listup(list), 2);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 1);
    for (int i = 2; i < 128; ++i) EXPECT_EQ(list[i], 0xFF) << i;

    unsigned char serials[1024];
    EXPECT_EQ(listupSN(serials), 2);
    for (int k = 0; k < 2; ++k) {
        std::string serial(reinterpret_cast<char*>(serials + 8 * k), 8);
        serial.erase(serial.find_last_not_of('\0') + 1);
        EXPECT_EQ(serial, sim->serial(k));
    }
    for (int i = 16; i < 1024; ++i) EXPECT_EQ(serials[i], 0xFF) << i;

    // The first open asked every printer for its serial number and set its
    // clock to the host's local time.
    for (int p = 0; p < 2; ++p) {
        const auto sent = sim->transfers(p, true);
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0], (Bytes{0x06, 0x00, 0x00, 0x00}));
        ASSERT_EQ(sent[1].size(), 11u);
        EXPECT_EQ(Bytes(sent[1].begin(), sent[1].begin() + 5), (Bytes{0x11, 0x40, 0x07, 0x00, 0x01}));
        EXPECT_GE(clockSkew(sent[1]), 0);
        EXPECT_LE(clockSkew(sent[1]), 5);
    }
    close();
}

// As many printers as the library handles: each is listed with its serial
// number (the last one too), selected and asked for its state; all are
// unplugged, which takes every one of them away, and plugged back, which a
// new listing finds. Nothing of them is left open afterwards.
TEST_F(Discovery, AllOf128PrintersComeAndGo) {
    using namespace std::chrono;
    constexpr int kPrinters = 128;
    start(kPrinters);
    const int descriptors = zel::test::openDescriptors();
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1) << code;
    const int opened = zel::test::openDescriptors();

    const auto everyPrinterAnswers = [&] {
        unsigned char list[128];
        ASSERT_EQ(listup(list), kPrinters);
        unsigned char serials[8 * 128];
        ASSERT_EQ(listupSN(serials), kPrinters);
        for (int k = 0; k < kPrinters; ++k) {
            SCOPED_TRACE("printer " + std::to_string(k));
            EXPECT_EQ(list[k], k);
            std::string serial(reinterpret_cast<const char*>(serials + 8 * k), 8);
            serial.erase(serial.find_last_not_of('\0') + 1);
            EXPECT_EQ(serial, sim->serial(k));
            EXPECT_EQ(select(list[k], &code), list[k]) << code;
            EXPECT_EQ(statusCode(), 0);
        }
    };
    everyPrinterAnswers();
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(everyPrinterTakes({"unplug"}, kPrinters));
    unsigned char list[128];
    const auto unplugged = steady_clock::now();
    while (listup(list) != 0 && steady_clock::now() - unplugged < seconds(10))
        std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(listup(list), 0);
    EXPECT_EQ(select(0, &code), 255);
    // Every printer's descriptors are closed; the library keeps a few of
    // its own, not one for each printer.
    EXPECT_LT(zel::test::openDescriptors() - descriptors, kPrinters)
        << opened - descriptors << " descriptors were open with the printers";

    ASSERT_TRUE(everyPrinterTakes({"plug"}, kPrinters));
    everyPrinterAnswers();
    close();
    EXPECT_EQ(zel::test::openDescriptors(), descriptors);
}

TEST_F(Discovery, EverySessionSelectsTheFirstPrinterAtItsFirstOpen) {
    start(2);
    ASSERT_EQ(makeThread(2), 1);
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    EXPECT_EQ(select(255, &code), 0);  // re-checking the selection finds device 0
    EXPECT_EQ(code, 0);
    unsigned char other = 0xAA;
    unsigned short otherCode = 0;
    std::thread([&] {
        unsigned short c = 0;
        open(&c);
        other = select(255, &otherCode);
        close();
    }).join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(otherCode, 0);
    EXPECT_EQ(select(1, &code), 1);
    EXPECT_EQ(statusCode(), 0);
    close();
}

TEST_F(Discovery, SelectionBySerialNumber) {
    start(2);
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    auto selectSN = libs->fn<decltype(zelusb_selectPrinterSN)>("zelusb_selectPrinterSN");
    unsigned char serial[8] = {};
    const std::string wanted = sim->serial(1);
    std::copy(wanted.begin(), wanted.end(), serial);
    const unsigned char* selected = selectSN(serial, &code);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(selected), wanted.size()), wanted);
    EXPECT_EQ(select(255, &code), 1);

    unsigned char unknown[8] = {'N', 'O', 'B', 'O', 'D', 'Y'};
    EXPECT_EQ(selectSN(unknown, &code), nullptr);
    EXPECT_EQ(code, ZELUSB_E_NO_SUCH_PRINTER);
    EXPECT_EQ(select(7, &code), 255);
    EXPECT_EQ(code, ZELUSB_E_NO_SUCH_PRINTER);
    close();
}

} // namespace
