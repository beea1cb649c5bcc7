// Opening and listing while another process holds a printer's lock, as it
// does for a whole page: the listing does not wait for it beyond its bound,
// lists the printer in its place with its serial number pending and sends it
// nothing; once the lock is free, the next listing reads the serial number.
// A printer that does not answer its serial query is treated the same way:
// listed pending, sent nothing more in that listing.
#include <chrono>
#include <functional>
#include <utility>
#include <string>

#include "support/child_process.h"
#include "zelusb_fixture.h"

namespace {

using namespace std::chrono;
using zel::test::ChildProcess;

// Far beyond the enumeration's one-second wait, far below a page: a listing
// that waited for the holder would pass it.
constexpr auto kNoHang = seconds(8);

class HeldPrinter : public zel::test::Zelusb {
protected:
    // A second process that holds printer 0's lock until told otherwise.
    void holdElsewhere() {
        holder_ = std::make_unique<ChildProcess>(ZELUSB_TEST_BIN_DIR "/named_mutex_probe",
                                                 std::vector<std::string>{"named_mutex_probe", sim->lockName(0)});
        ASSERT_TRUE(holder_->waitForLine("ready", 5000));
        holder_->send("lock 1000\n");
        ASSERT_TRUE(holder_->waitForLine("acquired", 5000));
    }
    void release() {
        holder_->send("unlock\n");
        ASSERT_TRUE(holder_->waitForLine("unlocked", 5000));
    }
    void TearDown() override {
        if (holder_) {
            holder_->send("close\n");
            holder_->waitForLine("closed", 5000);
        }
    }

    std::string serialAt(const unsigned char* serials, int k) {
        std::string serial(reinterpret_cast<const char*>(serials + 8 * k), 8);
        serial.erase(serial.find_last_not_of('\0') + 1);
        return serial;
    }

    std::unique_ptr<ChildProcess> holder_;
};

TEST_F(HeldPrinter, OpenAndListingsDoNotWaitForIt) {
    start(2);
    holdElsewhere();
    ASSERT_FALSE(HasFailure());

    unsigned short code = 0xFFFF;
    auto began = steady_clock::now();
    ASSERT_EQ(open(&code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_LT(steady_clock::now() - began, kNoHang);

    // Listed in its place, its serial number not read yet.
    unsigned char list[128];
    began = steady_clock::now();
    EXPECT_EQ(listup(list), 2);
    EXPECT_LT(steady_clock::now() - began, kNoHang);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 1);
    unsigned char serials[1024];
    EXPECT_EQ(listupSN(serials), 2);
    EXPECT_EQ(serialAt(serials, 0), "");
    EXPECT_EQ(serialAt(serials, 1), sim->serial(1));

    // Nothing was sent to it behind its holder's back; its operations say
    // it is in use, the other printer works.
    EXPECT_TRUE(sim->transfers(0, true).empty());
    EXPECT_EQ(statusCode(), ZELUSB_E_PRINTER_IN_USE);
    EXPECT_TRUE(sim->transfers(0, true).empty());
    ASSERT_EQ(select(1, &code), 1);
    EXPECT_EQ(statusCode(), 0);

    // Free again: the next listing reads its serial number and sets its
    // clock, and it can be chosen by serial number.
    release();
    EXPECT_EQ(listupSN(serials), 2);
    EXPECT_EQ(serialAt(serials, 0), sim->serial(0));
    const auto sent = sim->transfers(0, true);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{0x06, 0x00, 0x00, 0x00}));
    EXPECT_EQ(sent[1][1], 0x40);  // the Set Clock Command
    EXPECT_EQ(sent[1][2], 0x07);
    auto selectSN = libs->fn<decltype(zelusb_selectPrinterSN)>("zelusb_selectPrinterSN");
    EXPECT_NE(selectSN(serials, &code), nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(statusCode(), 0);

    // Read once, it is not asked again.
    EXPECT_EQ(listup(list), 2);
    EXPECT_EQ(sim->transfers(0, true).size(), 3u);  // the status query only
    close();
}

// Choosing the medium and the image format read the printer's media list:
// while another process holds the printer they wait for it and say it is in
// use, as every other operation does, not that the size is wrong; once it is
// free they work.
TEST_F(HeldPrinter, MediumAndImageFormatSayItIsInUse) {
    start(1);
    ASSERT_EQ(sim->ctl(0, {"media", "add", "65", "64", "16", "0"}), 0);
    auto setInfo = libs->fn<decltype(zelusb_setPrinterInfo)>("zelusb_setPrinterInfo");
    auto imageformat = libs->fn<decltype(zelusb_imageformat)>("zelusb_imageformat");
    const auto chooseMedium = [&](unsigned short* code) {
        unsigned char entry[10] = {'A', 64, 0, 16, 0, 0, 0, 0, 0, 0};
        unsigned int length = sizeof entry;
        return setInfo(0, entry, &length, code);
    };
    const auto chooseFormat = [&](unsigned short* code) { return imageformat(3, 3, 8, 64, 16, nullptr, code); };
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);

    holdElsewhere();
    ASSERT_FALSE(HasFailure());
    for (const auto& [name, call] : {std::pair<const char*, std::function<int(unsigned short*)>>{"medium", chooseMedium},
                                     {"image format", chooseFormat}}) {
        SCOPED_TRACE(name);
        code = 0;
        EXPECT_EQ(call(&code), 0);
        EXPECT_EQ(code, ZELUSB_E_PRINTER_IN_USE);
    }
    release();
    EXPECT_EQ(chooseMedium(&code), 1) << code;
    EXPECT_EQ(chooseFormat(&code), 1) << code;
    close();
}

TEST_F(HeldPrinter, APrinterThatLeavesItsSerialQueryUnansweredIsListedPendingAndLeftAlone) {
    setenv("ZELUSB_IO_TIMEOUT_MS", "300", 1);
    start(2);
    ASSERT_EQ(sim->ctl(0, {"drop", "1"}), 0);  // as a printer that takes commands as page data

    unsigned short code = 0xFFFF;
    ASSERT_EQ(open(&code), 1);
    unsigned char serials[1024];
    sim->settledTraffic();
    // The unanswered serial query only: no clock after it.
    EXPECT_EQ(sim->transfers(0, true), (std::vector<std::vector<std::uint8_t>>{{0x06, 0x00, 0x00, 0x00}}));

    // Listed in its place, pending, and usable; the next listing reads it.
    EXPECT_EQ(select(0, &code), 0);
    EXPECT_EQ(statusCode(), 0);
    EXPECT_EQ(listupSN(serials), 2);
    EXPECT_EQ(serialAt(serials, 0), sim->serial(0));
    EXPECT_EQ(serialAt(serials, 1), sim->serial(1));
    close();
    unsetenv("ZELUSB_IO_TIMEOUT_MS");
}

} // namespace
