// Status of several printers, print-job control, LED, reset, stand-by, cut
// list, laminate and tone curves against an emulated printer.
#include <array>
#include <cstring>
#include <fstream>

#include "information_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace zel::test;
using Codes = std::pair<int, unsigned short>;

// Fixture for the control exports on one emulated printer whose jobs stay in their records under a
// long print time; the helpers below look exports up, call them and read the printer's report.
class Control : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        ctl({"set", "print-time", "600000"});  // jobs stay in their records
    }
    // F is the pointer type (decltype of &export); libs->fn is given the function type with the
    // pointer stripped, and its result is returned as F.
    template <class F>
    F fn(const char* name) {
        return libs->fn<std::remove_pointer_t<F>>(name);
    }
    // A call of an export that takes only a result code.
    Codes call(int (*f)(unsigned short*)) {
        // Starts at 0xFFFF so that an export that never writes its code makes the returned pair
        // compare unequal.
        unsigned short code = 0xFFFF;
        const int flag = f(&code);
        return {flag, code};
    }
    // Looks for the text in what show() reports for printer p, which is printer 0 unless another
    // is given.
    bool shows(const std::string& text, int p = 0) const { return show(p).find(text) != std::string::npos; }
};

TEST_F(Control, BlinkInStandBySendsNothingButResetStillResets) {
    ctl({"standby"});
    // Only traffic after this mark is compared, so just this call's exchanges count.
    const std::size_t m = mark();
    EXPECT_EQ(call(fn<decltype(&zelusb_blinkLED)>("zelusb_blinkLED")), (Codes{0, ZELUSB_STANDBY}));
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus}));
    const std::size_t m2 = mark();
    EXPECT_EQ(call(fn<decltype(&zelusb_resetPrinter)>("zelusb_resetPrinter")), (Codes{1, 0}));
    const auto sent = sentSince(m2);
    // Two transfers: the status query, then the reset command, whose third and fourth bytes give
    // the payload length in little-endian order (2 here, for the bytes 3, 0).
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes, (std::vector<std::uint8_t>{0x04, 0x40, 2, 0, 3, 0}));
    EXPECT_TRUE(shows("resets 1"));
}

TEST_F(Control, BlinkWhileBusyStillFlashes) {
    ctl({"busy", "on"});
    const std::size_t m = mark();
    // A busy printer does not stop the LED flash: the status query is followed by the flash
    // command and the call succeeds.
    EXPECT_EQ(call(fn<decltype(&zelusb_blinkLED)>("zelusb_blinkLED")), (Codes{1, 0}));
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kFlashLed}));
    EXPECT_TRUE(shows("LED flashes 1"));
}

TEST_F(Control, AnUnreachablePrinterStopsBlinkAndReset) {
    // Shortens the wait for an answer, so each dropped exchange ends in a failure after 300 ms.
    setenv("ZELUSB_IO_TIMEOUT_MS", "300", 1);
    for (auto name : {"zelusb_blinkLED", "zelusb_resetPrinter"}) {
        ctl({"drop", "1"});
        const std::size_t m = mark();
        // Both exports take only a result code, so the blink pointer type serves for the reset as
        // well; after the failed status query nothing else is sent.
        EXPECT_EQ(call(fn<decltype(&zelusb_blinkLED)>(name)), (Codes{0, ZELUSB_E_USB})) << name;
        EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus})) << name;
    }
    // Cleared here so that later tests in this process do not inherit the short timeout; failing
    // EXPECTs above do not skip this line.
    unsetenv("ZELUSB_IO_TIMEOUT_MS");
}

TEST_F(Control, WakeUpStandByPassesItsMode) {
    auto wake = fn<decltype(&zelusb_WakeUpStandby)>("zelusb_WakeUpStandby");
    unsigned short code = 0xFFFF;
    const std::size_t m = mark();
    EXPECT_EQ(wake(1, &code), 1);
    EXPECT_EQ(code, 0);
    const auto sent = sentSince(m);
    ASSERT_EQ(sent.size(), 1u);  // no status check
    // The mode is the one-byte payload: mode 1 puts the printer in stand-by, as the status code
    // after it shows, and mode 0 brings it back to ready.
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t>{0x0A, 0x40, 1, 0, 1}));
    EXPECT_EQ(statusCode(), ZELUSB_STANDBY);
    EXPECT_EQ(wake(0, &code), 1);
    EXPECT_EQ(statusCode(), 0);
    EXPECT_EQ(wake(7, &code), 0);  // the printer refuses it
    EXPECT_EQ(code, ZELUSB_E_PARAMETER);
}

TEST_F(Control, GetModelNameRecognisesThePrinter) {
    EXPECT_EQ(call(fn<decltype(&zelusb_GetModelName)>("zelusb_GetModelName")), (Codes{3, 0}));
}

// --- print jobs

TEST_F(Control, CancelBothJobsWithOneAcknowledged) {
    ctl({"job", "5", "1"});
    ctl({"job", "6", "1"});
    ctl({"after", "2", "errorclass", "1", "0x01"});  // the status queries pass, the first cancel is refused
    auto cancel = fn<decltype(&zelusb_cancelCopies)>("zelusb_cancelCopies");
    const std::size_t m = mark();
    unsigned short code = 0xFFFF;
    // 0xFFFF asks for every job; the call succeeds because the second cancel is acknowledged even
    // though the first was refused.
    EXPECT_EQ(cancel(0xFFFF, &code), 1);
    EXPECT_EQ(code, 0);
    const auto sent = sentSince(m);
    // Two status queries, then one cancel per job carrying the job number as its one-byte payload,
    // 5 before 6.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].bytes, (std::vector<std::uint8_t>{0x02, 0x40, 1, 0, 5}));
    EXPECT_EQ(sent[3].bytes, (std::vector<std::uint8_t>{0x02, 0x40, 1, 0, 6}));
}

TEST_F(Control, CancelBothJobsWithNoneAcknowledgedGivesTheLastCode) {
    ctl({"job", "5", "1"});
    // The only cancel, for job 5, is refused after the two status queries, and that refusal
    // reaches the caller as ZELUSB_E_USB.
    ctl({"after", "2", "errorclass", "2", "0x03"});
    unsigned short code = 0;
    EXPECT_EQ(fn<decltype(&zelusb_cancelCopies)>("zelusb_cancelCopies")(0xFFFF, &code), 0);
    EXPECT_EQ(code, ZELUSB_E_USB);
}

TEST_F(Control, CancelOneJobByItsPageIdentifier) {
    ctl({"job", "5", "1"});
    auto cancel = fn<decltype(&zelusb_cancelCopies)>("zelusb_cancelCopies");
    unsigned short code = 0xFFFF;
    std::size_t m = mark();
    // The high byte of the identifier names the device and the low byte the job: 0x0105 is job 5
    // on device 1, refused only after both status queries.
    EXPECT_EQ(cancel(0x0105, &code), 0);  // device 1 is not the selected printer
    EXPECT_EQ(code, ZELUSB_E_PARAMETER);
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kGetStatus}));
    m = mark();
    EXPECT_EQ(cancel(0x0009, &code), 1);  // in neither record: nothing to cancel
    EXPECT_EQ(code, 0);
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kGetStatus}));
    m = mark();
    EXPECT_EQ(cancel(0x0005, &code), 1);
    EXPECT_EQ(code, 0);
    // A cancel command follows the status queries only for a job found in a record.
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kGetStatus, kCancelJob}));
}

class PrintIdStatus : public Control {
protected:
    // Calls the export with the page identifier and the 8-byte status buffer, and returns the flag
    // with the code it wrote.
    Codes query(unsigned short pageId, std::array<std::uint8_t, 8>& idStatus) {
        unsigned short code = 0xFFFF;
        auto f = fn<decltype(&zelusb_getPrintIDStatus)>("zelusb_getPrintIDStatus");
        const int flag = f(pageId, idStatus.data(), &code);
        return {flag, code};
    }
    static unsigned short stateOf(const std::array<std::uint8_t, 8>& idStatus) {
        unsigned short v;
        // The state is the last two bytes, read in host order; memcpy avoids an unaligned read
        // from the byte array.
        std::memcpy(&v, idStatus.data() + 6, 2);
        return v;
    }
};

TEST_F(PrintIdStatus, AFinishedJobReports2212) {
    ctl({"job", "5", "1"});
    ctl({"jobstate", "1", "0x0200"});
    std::array<std::uint8_t, 8> idStatus{};
    // Prefilled with 0xEE, so any byte the export does not write stays visible.
    idStatus.fill(0xEE);
    const std::size_t m = mark();
    EXPECT_EQ(query(5, idStatus), (Codes{1, 0}));
    EXPECT_EQ(stateOf(idStatus), 2212);
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kGetStatus, kGetPrintIdStatus}));
}

TEST_F(PrintIdStatus, StateCodes) {
    struct Case {
        const char* name;
        std::vector<std::string> setup;
        unsigned short pageId;
        unsigned short state;
    };
    const Case cases[] = {
        {"unknown print ID", {}, 9, ZELUSB_JOB_NO_STATE},
        {"cancelled", {"jobstate", "1", "0"}, 9, ZELUSB_JOB_NO_STATE},
        {"another state", {"jobstate", "1", "0x0300"}, 9, 0},
        {"active but not printing", {"jobstate", "1", "0x0100"}, 9, ZELUSB_JOB_NO_STATE},
    };
    // Nothing clears the printer between cases, so each case's setup adds to the ones before it;
    // every case asks for page 9, which no job added here carries.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.setup.empty()) ctl(c.setup);
        std::array<std::uint8_t, 8> idStatus{};
        idStatus.fill(0xEE);
        // Even when the page has no state, the call succeeds with code 0; only the state field
        // differs between cases.
        EXPECT_EQ(query(c.pageId, idStatus), (Codes{1, 0}));
        EXPECT_EQ(stateOf(idStatus), c.state);
    }
}

TEST_F(PrintIdStatus, APrintingJobReportsThePrintersState) {
    ctl({"job", "5", "1"});
    std::array<std::uint8_t, 8> idStatus{};
    const std::size_t m = mark();
    EXPECT_EQ(query(5, idStatus), (Codes{1, 0}));
    const auto commands = commandsSince(m);
    // Its record is printing (0x12): the printer's state follows the ID status.
    EXPECT_EQ(commands, (std::vector<Command>{kGetStatus, kGetStatus, kGetPrintIdStatus, kGetStatus}));
}

TEST_F(PrintIdStatus, PageZeroIsThePrintersStateOnly) {
    std::array<std::uint8_t, 8> idStatus{};
    idStatus.fill(0xEE);
    const std::size_t m = mark();
    EXPECT_EQ(query(0, idStatus), (Codes{1, 0}));
    // Page 0 names no job, so the first six bytes are zeroed and only the state is filled in.
    EXPECT_EQ(std::vector<std::uint8_t>(idStatus.begin(), idStatus.begin() + 6), std::vector<std::uint8_t>(6, 0));
    EXPECT_EQ(stateOf(idStatus), ZELUSB_JOB_NO_STATE);  // a ready printer names no particular state
    // Three status queries and no ID status command.
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kGetStatus, kGetStatus}));
    ctl({"status", "0x63"});
    EXPECT_EQ(query(0, idStatus), (Codes{1, 0}));
    EXPECT_EQ(stateOf(idStatus), ZELUSB_PASSING_RIBBON_TAKEUP);
}

TEST_F(PrintIdStatus, FailuresLeaveTheStatusAlone) {
    std::array<std::uint8_t, 8> idStatus{};
    idStatus.fill(0xEE);
    // Device 2 in the identifier is not the selected printer, so the call fails with a parameter
    // error.
    EXPECT_EQ(query(0x0205, idStatus), (Codes{0, ZELUSB_E_PARAMETER}));
    ctl({"after", "2", "errorclass", "1", "0x01"});
    EXPECT_EQ(query(5, idStatus), (Codes{0, ZELUSB_E_USB}));
    // Neither failure wrote any byte of the buffer.
    EXPECT_EQ(idStatus, (std::array<std::uint8_t, 8>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

// --- cut list

TEST_F(Control, CutLists) {
    auto setCutList = fn<decltype(&zelusb_setCutList)>("zelusb_setCutList");
    // A count byte followed by up to 36 two-byte positions, 73 bytes in all; the positions are
    // copied in host order.
    std::array<std::uint8_t, 73> list{};
    list[0] = 3;
    const std::uint16_t positions[] = {100, 200, 300};
    std::memcpy(list.data() + 1, positions, sizeof positions);
    unsigned short code = 0xFFFF;
    std::size_t m = mark();
    EXPECT_EQ(setCutList(list.data(), &code), 1);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(sentSince(m).size(), 1u);
    // The whole 73-byte block follows the 4-byte command header, whatever the count.
    EXPECT_EQ(sentSince(m)[0].bytes.size(), 4u + 73u);
    EXPECT_TRUE(shows("cut list: 3 positions: 100 200 300"));

    list[0] = 0;
    m = mark();
    // A count of 0 is refused before anything is sent.
    EXPECT_EQ(setCutList(list.data(), &code), 0);
    EXPECT_EQ(code, ZELUSB_E_PARAMETER);
    EXPECT_TRUE(sentSince(m).empty());

    // A null list is accepted and leaves the printer with no cut list.
    EXPECT_EQ(setCutList(nullptr, &code), 1);
    EXPECT_TRUE(shows("cut list: none"));
    list[0] = 40;  // more than the printer takes: its code as it gave it
    EXPECT_EQ(setCutList(list.data(), &code), 0);
    EXPECT_EQ(code, ZELUSB_E_PARAMETER);
}

// --- laminate

TEST_F(Control, LaminatePattern) {
    auto setPattern = fn<decltype(&zelusb_setLaminatePattern)>("zelusb_setLaminatePattern");
    std::vector<std::uint8_t> pattern(ZELUSB_LAMINATE_PATTERN_SIZE);
    // Byte i holds i*7 cut to 8 bits, so the pattern is not constant.
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7);
    unsigned short code = 0xFFFF;
    std::size_t m = mark();
    // With a first argument of 1 the call fails with a parameter error and sends nothing, while 0
    // sends the whole pattern.
    EXPECT_EQ(setPattern(1, pattern.data(), &code), 0);
    EXPECT_EQ(code, ZELUSB_E_PARAMETER);
    EXPECT_TRUE(sentSince(m).empty());

    EXPECT_EQ(setPattern(0, pattern.data(), &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shows("laminate pattern: 8929536 bytes"));
    m = mark();
    EXPECT_EQ(setPattern(2, nullptr, &code), 1);
    // 2 with a null pattern sends a command with a two-byte payload, and the printer is left
    // holding no pattern.
    EXPECT_EQ(sentSince(m)[0].bytes, (std::vector<std::uint8_t>{0x04, 0x40, 2, 0, 16, 0}));
    EXPECT_TRUE(shows("laminate pattern: 0 bytes"));
}

TEST_F(Control, LaminateFile) {
    auto update = fn<decltype(&zelusb_update_laminate)>("zelusb_update_laminate");
    TempDir dir;
    const std::string empty = (dir.path() / "empty.bin").string(), file = (dir.path() / "laminate.bin").string();
    std::ofstream(empty).close();
    std::vector<char> bytes(5000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    unsigned short code = 0xFFFF;
    std::size_t m = mark();
    // A null path, a missing file and an empty file all fail before any transfer.
    EXPECT_EQ(update(20, nullptr, &code), 0);
    EXPECT_EQ(code, ZELUSB_E_PARAMETER);
    EXPECT_EQ(update(20, (dir.path() / "missing").c_str(), &code), 0);
    EXPECT_EQ(code, ZELUSB_E_FILE);
    EXPECT_EQ(update(20, empty.c_str(), &code), 0);
    EXPECT_EQ(code, ZELUSB_E_FILE);
    EXPECT_TRUE(sentSince(m).empty());

    m = mark();
    EXPECT_EQ(update(20, file.c_str(), &code), 1);
    EXPECT_EQ(code, 0);
    const auto sent = sentSince(m);
    ASSERT_EQ(sent.size(), 3u);
    // The header's 10-byte payload starts with the 20 passed in and holds the file size, 5000 =
    // 0x1388, as 0x88, 0x13; the data follows as a 4096-byte transfer and a 904-byte remainder.
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t>{0x04, 0xC0, 10, 0, 20, 0, 0, 0, 0, 0, 0x88, 0x13, 0, 0}));
    EXPECT_EQ(sent[1].bytes.size(), 4096u);
    EXPECT_EQ(sent[2].bytes.size(), 904u);
}

// --- tone curves

class ToneCurves : public Control {
protected:
    // Wraps the setting export and returns its flag with the code it wrote.
    Codes setCurve(unsigned short curve, unsigned short selector, const void* data) {
        unsigned short code = 0xFFFF;
        auto f = fn<decltype(&zelusb_setPrinterToneCurve)>("zelusb_setPrinterToneCurve");
        const int flag = f(curve, selector, data, &code);
        return {flag, code};
    }
    // Wraps the reading export and returns its flag with the code it wrote.
    Codes getCurve(unsigned short curve, unsigned short selector, unsigned short* buffer) {
        unsigned short code = 0xFFFF;
        auto f = fn<decltype(&zelusb_getPrinterToneCurve)>("zelusb_getPrinterToneCurve");
        const int flag = f(curve, selector, buffer, &code);
        return {flag, code};
    }
    // ZELUSB_TONE_CURVE_SIZE / 2 words of i*40 + seed, wrapping at 16 bits, so different seeds
    // give different curves.
    static std::vector<unsigned short> curveData(int seed) {
        std::vector<unsigned short> c(ZELUSB_TONE_CURVE_SIZE / 2);
        for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<unsigned short>(i * 40 + seed);
        return c;
    }
};

TEST_F(ToneCurves, ACurveWrittenIsReadBackInBlocksOf255) {
    // Makes the printer answer reads in blocks of at most 255 bytes.
    ctl({"set", "block-size", "255"});
    const auto written = curveData(3);
    std::size_t m = mark();
    EXPECT_EQ(setCurve(2, 1, written.data()), (Codes{1, 0}));
    auto sent = sentSince(m);
    ASSERT_EQ(sent.size(), 3u);  // status, update, the curve
    // The update header's payload ends with the curve size 1536 as 0x00, 0x06, and the curve
    // follows as one 1536-byte transfer.
    EXPECT_EQ(sent[1].bytes, (std::vector<std::uint8_t>{0x04, 0xC0, 10, 0, 4, 1, 0, 0, 0, 0, 0x00, 0x06, 0, 0}));
    EXPECT_EQ(sent[2].bytes.size(), 1536u);

    std::vector<unsigned short> read(ZELUSB_TONE_CURVE_SIZE / 2);
    m = mark();
    EXPECT_EQ(getCurve(2, 1, read.data()), (Codes{1, 0}));
    EXPECT_EQ(read, written);
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kReadToneCurve}));
    // 1536 bytes in blocks of 255 take 7 answers: six full blocks holding 1530 bytes, then one
    // block of 6.
    EXPECT_EQ(answersSince(m).size(), 1u + 1u + 7u);  // status, size answer, 7 blocks
}

TEST_F(ToneCurves, ResetAndRefusals) {
    const auto data = curveData(0);
    std::size_t m = mark();
    EXPECT_EQ(setCurve(0, 1, nullptr), (Codes{1, 0}));
    // Curve 0 with a null pointer sends a two-byte reset command after the status query.
    EXPECT_EQ(sentSince(m)[1].bytes, (std::vector<std::uint8_t>{0x04, 0x40, 2, 0, 4, 1}));
    std::vector<unsigned short> read(ZELUSB_TONE_CURVE_SIZE / 2);
    // Selectors other than 1, curve 3 on either export, and selector 0 on a read are all refused.
    EXPECT_EQ(setCurve(1, 2, data.data()), (Codes{0, ZELUSB_E_PARAMETER}));
    EXPECT_EQ(setCurve(3, 1, data.data()), (Codes{0, ZELUSB_E_PARAMETER}));
    EXPECT_EQ(setCurve(0, 2, nullptr), (Codes{0, ZELUSB_E_PARAMETER}));
    EXPECT_EQ(getCurve(3, 1, read.data()), (Codes{0, ZELUSB_E_PARAMETER}));
    EXPECT_EQ(getCurve(1, 0, read.data()), (Codes{0, ZELUSB_E_PARAMETER}));
    ctl({"standby"});
    m = mark();
    EXPECT_EQ(setCurve(1, 1, data.data()), (Codes{0, ZELUSB_STANDBY}));
    EXPECT_EQ(getCurve(1, 1, read.data()), (Codes{0, ZELUSB_STANDBY}));
    // In stand-by, each export stops after its status query.
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kGetStatus}));
}

// --- several printers

class TwoPrinters : public Control {
protected:
    // Two emulated printers, numbered 0 and 1.
    int printers() const override { return 2; }
};

TEST_F(TwoPrinters, StatusOfEachListedPrinter) {
    auto statusAll = fn<decltype(&zelusb_statusAll)>("zelusb_statusAll");
    ctl({"standby"});
    ASSERT_EQ(sim->ctl(1, {"error", "6", "1"}), 0);
    std::array<unsigned char, 128> list;
    list.fill(255);
    // Devices 1, 3 and 0 in that order, ended by 255; each device gets its code at the same index
    // in codes.
    list[0] = 1, list[1] = 3, list[2] = 0;
    std::array<unsigned short, 128> codes;
    codes.fill(0xAAAA);
    EXPECT_EQ(statusAll(list.data(), codes.data()), 0);
    EXPECT_EQ(codes[0], ZELUSB_E_COVER_OPEN);
    EXPECT_EQ(codes[1], ZELUSB_E_NOT_RECOGNISED);
    EXPECT_EQ(codes[2], ZELUSB_STANDBY);
    // The entry after the last device is left as it was.
    EXPECT_EQ(codes[3], 0xAAAA);
    ctl({"ready"});
    ctl({"wakeup"});
    EXPECT_EQ(statusAll(list.data(), codes.data()), 1);
    // The selection is back on printer 0.
    const std::size_t before = sim->transfers(1, true).size();
    EXPECT_EQ(statusCode(), 0);
    EXPECT_EQ(sim->transfers(1, true).size(), before);
}

TEST_F(TwoPrinters, AnUnknownDeviceAlone) {
    std::array<unsigned char, 128> list;
    list.fill(255);
    // A list holding only device 3, which is not recognised.
    list[0] = 3;
    std::array<unsigned short, 128> codes{};
    EXPECT_EQ(fn<decltype(&zelusb_statusAll)>("zelusb_statusAll")(list.data(), codes.data()), 0);
    EXPECT_EQ(codes[0], ZELUSB_E_NOT_RECOGNISED);
}

} // namespace
