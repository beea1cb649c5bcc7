// Opening against emulated printers: enumeration, serial numbers, the clock,
// selection.
#include <ctime>
#include <thread>

#include "zelusb_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class Discovery : public zel::test::Zelusb {};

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

// As many printers as the library handles: each is listed, the last one too.
TEST_F(Discovery, AllOf128PrintersAreListed) {
    start(128);
    unsigned short code = 0xFFFF;
    ASSERT_EQ(open(&code), 1);
    unsigned char list[128];
    ASSERT_EQ(listup(list), 128);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(list[i], i);
    EXPECT_EQ(select(127, &code), 127);
    EXPECT_EQ(statusCode(), 0);
    close();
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
