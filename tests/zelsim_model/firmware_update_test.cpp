// Update and download data phases: the announced bytes are taken and saved;
// a program update with the reset flag makes the printer rewrite its
// firmware (status "7") for a while and come back with new records.
#include "tests/zelsim_model/model_test_support.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace zelsim::test {
namespace {

using std::chrono::milliseconds;

Bytes updateCommand(std::uint8_t target, std::uint8_t sub, std::uint8_t reset, std::uint32_t count) {
    // Update parameters are ten bytes (0x0A): target, sub, reset flag, three zeros, then the
    // 32-bit little-endian byte count that the data phase expects.
    return concat({{0x04, 0xC0, 0x0A, 0x00, target, sub, reset, 0, 0, 0}, u32le(count)});
}

// Returns the payload after the 10-byte header: 34 text bytes, then version bytes at 34 and 35. If
// the answer count is not one, it returns an empty value so later comparisons fail rather than
// index out of range.
Bytes firmwareInformation(PrinterModel& model, std::uint8_t component) {
    const auto answer = send(model, {0x03, 0xC0, 0x01, 0x00, component});
    EXPECT_EQ(answer.size(), 1u);
    return answer.empty() ? Bytes{} : Bytes(answer[0].begin() + 10, answer[0].end());
}

// Repeatable bytes (i * 31 + seed) modulo 256, with a different seed in each test.
Bytes blob(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return b;
}

class FirmwareUpdate : public ::testing::Test {
protected:
    // out and clock are declared before model, so both already exist when model is built from the
    // directory and the clock.
    FirmwareUpdate() : model(options(out.path()), clock.function()) {
        // 2016-03-05 14:07:09
        send(model, {0x11, 0x40, 0x07, 0x00, 0x01, 0x09, 0x07, 0x0E, 0x05, 0x03, 0x10});
    }
    static ModelOptions options(const std::filesystem::path& dir) {
        ModelOptions o;
        o.outDir = dir;
        // Rewrites last 5000 ms, which the tests step through with the manual clock.
        o.printer.rewriteTimeMs = 5000;
        return o;
    }
    // Byte 7 of the status answer is the status byte.
    std::uint8_t statusByte() { return send(model, {0x01, 0x00, 0x00, 0x00}).at(0)[7]; }

    zel::test::TempDir out;
    ManualClock clock;
    PrinterModel model;
};

// Target 1 with reset 1. The 5000 bytes, sent as 4096 and 904, get no answer and are saved as
// update 0001. The status byte then stays 0x37 until 5000 ms pass: at 4999 ms it is still
// rewriting, and at 5000 it is back to 0x00. Component 2 then shows the constructor's clock date,
// and its version byte 0x10 becomes 0x11.
TEST_F(FirmwareUpdate, MainProgramWithResetRewritesThenShowsTheNewRecord) {
    const Bytes program = blob(5000, 1);
    ASSERT_EQ(send(model, updateCommand(1, 0, 1, 5000)), std::vector<Bytes>{ok()});
    EXPECT_TRUE(sendInPieces(model, program, 4096).empty());
    EXPECT_EQ(readFile(out.path() / "printer0" / "update-0001-main.bin"), program);

    EXPECT_EQ(statusByte(), 0x37);
    // While rewriting it still answers queries but takes no page or firmware.
    EXPECT_EQ(send(model, {0x06, 0x00, 0x00, 0x00}).at(0)[0], 1);
    EXPECT_EQ(send(model, {0x01, 0x40, 0x12, 0x00, 1, 1, 0, 0x34, 0x07, 0xD8, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}),
              std::vector<Bytes>{(Bytes{2, 0x37, 0, 0, 0, 0, 0, 0x37, 0, 0})});
    EXPECT_EQ(send(model, updateCommand(1, 0, 1, 10)), std::vector<Bytes>{(Bytes{2, 0x37, 0, 0, 0, 0, 0, 0x37, 0, 0})});
    EXPECT_EQ(firmwareInformation(model, 2), concat({text("MAINPRG MAIN PROGRAM    2016/02/20"), {0x02, 0x10, 0, 0}}));

    clock.advance(milliseconds(4999));
    EXPECT_EQ(statusByte(), 0x37);
    clock.advance(milliseconds(1));
    EXPECT_EQ(statusByte(), 0x00);
    EXPECT_EQ(firmwareInformation(model, 2), concat({text("MAINPRG MAIN PROGRAM    2016/03/05"), {0x02, 0x11, 0, 0}}));
    EXPECT_EQ(firmwareInformation(model, 3), concat({text("DSPPRG  DSP PROGRAM     2016/02/22"), {0x01, 0x05, 0, 0}}));
}

// Target 0 without reset changes nothing at once. The printer reset (target 3) applies it to
// component 3, raising 0x05 to 0x06.
TEST_F(FirmwareUpdate, ProgramWithoutResetRunsAfterTheNextPrinterReset) {
    ASSERT_EQ(send(model, updateCommand(0, 0, 0, 100)), std::vector<Bytes>{ok()});
    send(model, blob(100, 2));
    EXPECT_EQ(statusByte(), 0x00);
    EXPECT_EQ(firmwareInformation(model, 3)[35], 0x05);
    send(model, {0x04, 0x40, 0x02, 0x00, 0x03, 0x00});
    EXPECT_EQ(firmwareInformation(model, 3), concat({text("DSPPRG  DSP PROGRAM     2016/03/05"), {0x01, 0x06, 0, 0}}));
}

// Target 2 also rewrites for 5000 ms but leaves every firmware record at its default.
TEST_F(FirmwareUpdate, TableDataWithResetRewritesWithoutNewRecords) {
    send(model, updateCommand(2, 0, 1, 30));
    send(model, blob(30, 3));
    EXPECT_EQ(statusByte(), 0x37);
    clock.advance(milliseconds(5000));
    EXPECT_EQ(statusByte(), 0x00);
    EXPECT_EQ(model.state(0).firmware, defaultFirmware());
}

// The download announces 0xC000 bytes with start value 0x4000. It waits in pendingFirmware[0]
// until the printer reset moves component 1 from 0x02 to 0x03.
TEST_F(FirmwareUpdate, UsbFirmwareDownloadIsSavedAndRunsAfterReset) {
    const Bytes firmware = blob(0xC000, 4);
    ASSERT_EQ(send(model, {0x01, 0x80, 0x05, 0x00, 0x01, 0x00, 0x40, 0x00, 0xC0}), std::vector<Bytes>{ok()});
    EXPECT_TRUE(sendInPieces(model, firmware, 4096).empty());
    const PrinterState s = model.state(0);
    ASSERT_EQ(s.captures.size(), 1u);
    EXPECT_EQ(s.captures[0].kind, CaptureRecord::Kind::Download);
    EXPECT_EQ(s.captures[0].startValue, 0x4000);
    EXPECT_EQ(readFile(out.path() / "printer0" / "download-0001-usb-firmware.bin"), firmware);
    EXPECT_TRUE(s.pendingFirmware[0].has_value());
    send(model, {0x04, 0x40, 0x02, 0x00, 0x03, 0x00});
    EXPECT_EQ(firmwareInformation(model, 1)[35], 0x03);
}

// 8929536 bytes are taken in a single phase and counted. Resetting the laminate pattern (target
// 0x10) sets the count back to 0.
TEST_F(FirmwareUpdate, LaminatePatternIsTakenWhole) {
    const Bytes pattern = blob(8929536, 5);
    ASSERT_EQ(send(model, updateCommand(16, 0, 0, 8929536)), std::vector<Bytes>{ok()});
    EXPECT_TRUE(sendInPieces(model, pattern, 4096).empty());
    EXPECT_EQ(model.state(0).laminatePatternBytes, 8929536u);
    EXPECT_EQ(std::filesystem::file_size(out.path() / "printer0" / "update-0001-laminate-pattern.bin"), 8929536u);
    send(model, {0x04, 0x40, 0x02, 0x00, 0x10, 0x00});
    EXPECT_EQ(model.state(0).laminatePatternBytes, 0u);
}

// A target without a name is saved as target-N.
TEST_F(FirmwareUpdate, OtherTargetsAreSavedUnderTheirNumber) {
    send(model, updateCommand(9, 0, 0, 3));
    send(model, {1, 2, 3});
    EXPECT_EQ(readFile(out.path() / "printer0" / "update-0001-target-9.bin"), (Bytes{1, 2, 3}));
}

// A zero count completes the capture at once, so the next packet is read as a command again.
TEST_F(FirmwareUpdate, EmptyUpdateEndsAtOnce) {
    ASSERT_EQ(send(model, updateCommand(9, 0, 0, 0)), std::vector<Bytes>{ok()});
    EXPECT_EQ(send(model, {0x01, 0x00, 0x00, 0x00}).size(), 1u);
    EXPECT_TRUE(model.state(0).captures.at(0).complete);
}

} // namespace
} // namespace zelsim::test
