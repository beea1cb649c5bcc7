// What a printer stores from one command and shows in the answers to others.
#include "tests/zelsim_model/model_test_support.h"

#include <gtest/gtest.h>

namespace zelsim::test {
namespace {

class PrinterStateTest : public ::testing::Test {
protected:
    ManualClock clock;
    PrinterModel model{ModelOptions{}, clock.function()};
};

TEST_F(PrinterStateTest, ParameterSetIsReadBack) {
    // Packet 0x07 0x40 carries parameter number 0x11 followed by the 32-bit little-endian value
    // 0x000003E8 = 1000. Reading with 0x05 0x00 returns the four value bytes.
    EXPECT_EQ(send(model, {0x07, 0x40, 0x05, 0x00, 0x11, 0xE8, 0x03, 0x00, 0x00}), std::vector<Bytes>{ok()});
    EXPECT_EQ(send(model, {0x05, 0x00, 0x01, 0x00, 0x11}), std::vector<Bytes>{ok({0xE8, 0x03, 0x00, 0x00})});
    // Parameter 0x12 was never set, so it reads back its own number as its value; the
    // multi-printer test shows the same for 0x11.
    EXPECT_EQ(send(model, {0x05, 0x00, 0x01, 0x00, 0x12}), std::vector<Bytes>{ok({0x12, 0, 0, 0})});
}

TEST_F(PrinterStateTest, SerialNumberSetIsReadBack) {
    // The serial is set with 0x09 0xC0 and eight text bytes, and read with 0x06 0x00 and no
    // parameters.
    send(model, packet(0x09, 0xC0, text("ABCDEFGH")));
    EXPECT_EQ(send(model, {0x06, 0x00, 0x00, 0x00}), std::vector<Bytes>{ok(text("ABCDEFGH"))});
}

TEST_F(PrinterStateTest, EepromMaintenanceNeedsPermissionAndWritesTheEeprom) {
    EXPECT_EQ(send(model, {0x02, 0x80, 0x00, 0x00}), std::vector<Bytes>{ok()});
    // The write parameters are address 0x10 followed by the data: 0xAA goes to 0x10 and 0xBB to
    // 0x11.
    EXPECT_EQ(send(model, packet(0x06, 0xC0, {0x10, 0xAA, 0xBB})), std::vector<Bytes>{ok()});
    // Reading four bytes from 0x0F covers 0x0F..0x12: the written bytes sit in the middle, and
    // untouched cells read as their address XOR 0xA5.
    EXPECT_EQ(send(model, packet(0x05, 0xC0, {0x0F, 0x04})), std::vector<Bytes>{ok({0x0F ^ 0xA5, 0xAA, 0xBB, 0x12 ^ 0xA5})});
    // 0x0A 0xC0 reads the single byte at the given address, so 0x11 gives 0xBB.
    EXPECT_EQ(send(model, {0x0A, 0xC0, 0x01, 0x00, 0x11}), std::vector<Bytes>{ok({0xBB})});
    // Reads and writes past the last address are refused.
    EXPECT_EQ(send(model, packet(0x05, 0xC0, {0xFF, 0x02})), std::vector<Bytes>{refused(0x01)});
    EXPECT_EQ(send(model, packet(0x06, 0xC0, {0xFF, 1, 2})), std::vector<Bytes>{refused(0x01)});
    // Parameter byte 0 revokes the permission.
    send(model, packet(0x02, 0x80, {0x00}));
    EXPECT_EQ(send(model, packet(0x05, 0xC0, {0x10})), std::vector<Bytes>{refused(0x01)});
}

TEST_F(PrinterStateTest, ClockRunsOnFromTheTimeSetAndShowsInDumpData) {
    // The seven parameters are a leading 0x01, then seconds 9, minutes 7, hours 14, day 5, month 3
    // and the two-digit year 0x10.
    send(model, {0x11, 0x40, 0x07, 0x00, 0x01, 0x09, 0x07, 0x0E, 0x05, 0x03, 0x10});  // 2016-03-05 14:07:09
    // 9 + 61 = 70 s carries a minute over, so minutes become 8 and seconds 10.
    clock.advance(std::chrono::seconds(61));
    EXPECT_EQ(model.state(0).clock.text(clock.now()), "2016-03-05 14:08:10");
    EXPECT_NE(model.describe(0).find("clock: 2016-03-05 14:08:10"), std::string::npos);
    const auto answer = send(model, {0x0E, 0x40, 0x00, 0x00});
    ASSERT_EQ(answer.size(), 1u);
    ASSERT_EQ(answer[0].size(), 74u);
    // The 74-byte dump answer holds the clock in bytes 18..23, in the same field order as the set
    // command but without the leading byte.
    EXPECT_EQ(Bytes(answer[0].begin() + 18, answer[0].begin() + 24), (Bytes{10, 8, 14, 5, 3, 16}));
}

TEST_F(PrinterStateTest, DumpDataNamesEachDumpDifferently) {
    send(model, {0x0E, 0x40, 0x00, 0x00});
    const auto second = send(model, {0x0E, 0x40, 0x00, 0x00});
    ASSERT_EQ(second.size(), 1u);
    // The dump number advances with each dump request, so a name read in a test depends on how
    // many dumps came before it.
    EXPECT_EQ(Bytes(second[0].begin() + 30, second[0].begin() + 38), text("DUMP0002"));
}

TEST_F(PrinterStateTest, PrinterErrorShowsInTheHeaderAndTheErrorLog) {
    model.setError(0, 6, 8);
    const auto status = send(model, {0x01, 0x00, 0x00, 0x00});
    ASSERT_EQ(status.size(), 1u);
    // The header carries category 6 and detail 8 in bytes 2 and 3 and status 0x11 in byte 7; byte
    // 8, 70, is the payload length of the 80-byte status answer.
    EXPECT_EQ(Bytes(status[0].begin(), status[0].begin() + 10), (Bytes{1, 0, 6, 8, 0, 0, 0, 0x11, 70, 0}));
    // The error log request is 0x04 0x00 with two zero parameter bytes. The answer keeps the error
    // header and a 12-byte payload that has 6 and 8 at payload bytes 4 and 5.
    EXPECT_EQ(send(model, {0x04, 0x00, 0x02, 0x00, 0x00, 0x00}),
              std::vector<Bytes>{(Bytes{1, 0, 6, 8, 0, 0, 0, 0x11, 12, 0, 4, 0, 0, 0, 6, 8, 0, 0, 0xB0, 0x04, 0, 0})});
    model.clearError(0);
    // After clearError the header is clean, and after 0x08 0xC0 the log reads as 12 zero bytes.
    EXPECT_EQ(send(model, {0x08, 0xC0, 0x00, 0x00}), std::vector<Bytes>{ok()});
    EXPECT_EQ(send(model, {0x04, 0x00, 0x02, 0x00, 0x00, 0x00}), std::vector<Bytes>{ok(Bytes(12, 0))});
}

TEST_F(PrinterStateTest, DiagnosisResultIsRefusedWhileTheDiagnosisRuns) {
    // A diagnosis starts with 0x01 0xC0 and three parameters; its result, 0x02 0xC0, is refused
    // with 0x21 until 1000 ms have passed.
    send(model, {0x01, 0xC0, 0x03, 0x00, 0x06, 0x09, 0x00});
    EXPECT_EQ(send(model, {0x02, 0xC0, 0x00, 0x00}), std::vector<Bytes>{refused(0x21)});
    // Another test may start while one runs (three in a row are normal).
    EXPECT_EQ(send(model, {0x01, 0xC0, 0x03, 0x00, 0x06, 0x04, 0x00}), std::vector<Bytes>{ok({6, 4, 0, 0x64, 0, 0, 0, 0})});
    clock.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(send(model, {0x02, 0xC0, 0x00, 0x00}), std::vector<Bytes>{refused(0x21)});
    clock.advance(std::chrono::milliseconds(1));
    // The result names the latest test, 6 and 4, and its payload is 6 + 42 = 48 bytes.
    EXPECT_EQ(send(model, {0x02, 0xC0, 0x00, 0x00}), std::vector<Bytes>{ok(concat({{6, 4, 0, 0, 2, 0}, Bytes(42, 0)}))});
}

TEST_F(PrinterStateTest, ToneCurveUpdateIsReadBackAndResetRestoresTheDefault) {
    Bytes curve(1536);
    for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = static_cast<std::uint8_t>(i * 7);
    // Parameters 6 and 7, 0x00 0x06, give the size 1536 high byte first, and the read answer
    // repeats them. After the acknowledgment, the next 1536 bytes are taken as curve data with no
    // answers.
    EXPECT_EQ(send(model, {0x04, 0xC0, 0x0A, 0x00, 0x04, 0x01, 0x00, 0, 0, 0, 0x00, 0x06, 0, 0}), std::vector<Bytes>{ok()});
    EXPECT_TRUE(sendInPieces(model, curve, 1000).empty());
    const auto blocks = send(model, {0x05, 0x40, 0x02, 0x00, 0x02, 0x01});
    // 1536 = 6 × 255 + 6, so the curve needs 7 blocks.
    ASSERT_EQ(blocks.size(), 8u);  // size answer and 7 blocks of at most 255 bytes
    EXPECT_EQ(blocks[0], ok({0x00, 0x06}));
    Bytes received;
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        // Each block is a 1-based block index, a length byte and then the data.
        EXPECT_EQ(blocks[i][0], i);
        EXPECT_EQ(blocks[i][1], blocks[i].size() - 2);
        received.insert(received.end(), blocks[i].begin() + 2, blocks[i].end());
    }
    EXPECT_EQ(received, curve);
    EXPECT_EQ(model.state(0).toneCurves[1], curve);
    EXPECT_NE(model.state(0).toneCurves[0], curve);
    // toneCurves[0] holds a curve different from the test pattern, and this packet copies it back
    // into curve 1.
    send(model, {0x04, 0x40, 0x02, 0x00, 0x04, 0x01});
    EXPECT_EQ(model.state(0).toneCurves[1], model.state(0).toneCurves[0]);
}

TEST_F(PrinterStateTest, DeviceSettingsAreStored) {
    Bytes cut{3};
    // The cut settings are a count of 3, three little-endian positions, and zero padding to 73
    // bytes, so the unused fourth position reads 0.
    for (std::uint16_t p : {100, 1300, 2500}) cut = concat({cut, u16le(p)});
    cut.resize(73, 0);
    send(model, packet(0x09, 0x40, cut));
    // This packet holds a flag of 1, two 16-bit little-endian values 0x1234 and 0x5678, three more
    // bytes, and then the text. Only "XYZ" is stored, not the '!' fill after it.
    send(model, packet(0x08, 0x40, concat({{1, 0x34, 0x12, 0x78, 0x56, 4, 5, 3}, text("XYZ"), Bytes(17, '!')})));
    send(model, {0x06, 0x40, 0x01, 0x00, 0x00});
    // Each 0x03 0x40 counts one LED flash, so two of them give 2. 0x0F 0x40 stores its 256 bytes
    // as the EEPROM backup.
    send(model, {0x03, 0x40, 0x00, 0x00});
    send(model, {0x03, 0x40, 0x00, 0x00});
    send(model, packet(0x0F, 0x40, Bytes(256, 0x5A)));
    const PrinterState s = model.state(0);
    EXPECT_EQ(s.cutCount, 3);
    EXPECT_EQ(s.cutPositions[0], 100);
    EXPECT_EQ(s.cutPositions[2], 2500);
    EXPECT_EQ(s.cutPositions[3], 0);
    EXPECT_TRUE(s.laminateString.set);
    EXPECT_EQ(s.laminateString.second, 0x1234);
    EXPECT_EQ(s.laminateString.third, 0x5678);
    EXPECT_EQ(s.laminateString.text, "XYZ");
    EXPECT_EQ(s.operationButton, 0);
    EXPECT_EQ(s.ledFlashes, 2u);
    EXPECT_EQ(s.eepromBackup, Bytes(256, 0x5A));
}

TEST_F(PrinterStateTest, StandByAndWakeUpShowInTheModeByte) {
    // 0x0A 0x40 with parameter 1 or 0 sets the mode byte at index 6 of the status answer.
    send(model, {0x0A, 0x40, 0x01, 0x00, 0x01});
    EXPECT_EQ(send(model, {0x01, 0x00, 0x00, 0x00})[0][6], 1);
    send(model, {0x0A, 0x40, 0x01, 0x00, 0x00});
    EXPECT_EQ(send(model, {0x01, 0x00, 0x00, 0x00})[0][6], 0);
}

TEST(PrinterModelOptions, MediaListIsConfigurable) {
    ModelOptions options;
    options.printer.media = {{'Z', 0x0102, 0x0304, 0}};
    PrinterModel model(options);
    // The payload is 1, 0 and the entry count, then 10 bytes per entry: the code, the width and
    // length little-endian, and zeros.
    EXPECT_EQ(send(model, {0x02, 0x00, 0x00, 0x00}), std::vector<Bytes>{ok({1, 0, 1, 'Z', 2, 1, 4, 3, 0, 0, 0, 0, 0})});
    options.printer.media.assign(40, MediaEntry{'Q', 1, 1, 0});
    PrinterModel many(options);
    const auto answer = send(many, {0x02, 0x00, 0x00, 0x00});
    ASSERT_EQ(answer.size(), 1u);
    // 40 entries are configured but only 28 are returned: the 10-byte header, plus 3, plus 28 × 10
    // = 293 bytes, with the count 28 at byte 12.
    EXPECT_EQ(answer[0].size(), 10u + 3 + 280);  // 28 entries fit one answer read of the host
    EXPECT_EQ(answer[0][12], 28);
}

TEST(PrinterModelOptions, EveryPrinterHasItsOwnSerialAndState) {
    ModelOptions options;
    options.printers = 3;
    PrinterModel model(options);
    // A serial is the prefix plus the one-based printer number, so printer 0 is ZSIM0001 and
    // printer 2 is ZSIM0003.
    EXPECT_EQ(send(model, {0x06, 0x00, 0x00, 0x00}, 0), std::vector<Bytes>{ok(text("ZSIM0001"))});
    EXPECT_EQ(send(model, {0x06, 0x00, 0x00, 0x00}, 2), std::vector<Bytes>{ok(text("ZSIM0003"))});
    send(model, {0x07, 0x40, 0x05, 0x00, 0x11, 0x01, 0x00, 0x00, 0x00}, 1);
    // A parameter set on printer 1 reads back only there; printer 0 still returns the unset value.
    EXPECT_EQ(send(model, {0x05, 0x00, 0x01, 0x00, 0x11}, 1), std::vector<Bytes>{ok({1, 0, 0, 0})});
    EXPECT_EQ(send(model, {0x05, 0x00, 0x01, 0x00, 0x11}, 0), std::vector<Bytes>{ok({0x11, 0, 0, 0})});
    // Index 3 is out of range for three printers and gets no reply rather than an exception.
    EXPECT_TRUE(send(model, {0x06, 0x00, 0x00, 0x00}, 3).empty());  // no such printer
}

TEST(PrinterModelOptions, UnusableOptionsAreRejected) {
    // Building the model inside the lambda lets EXPECT_THROW catch exceptions from its
    // constructor.
    auto make = [](auto change) {
        ModelOptions options;
        change(options);
        PrinterModel model(options);
    };
    EXPECT_THROW(make([](ModelOptions& o) { o.printers = 0; }), std::invalid_argument);
    EXPECT_THROW(make([](ModelOptions& o) { o.printers = 129; }), std::invalid_argument);
    EXPECT_THROW(make([](ModelOptions& o) { o.serialPrefix = "ABCDEFG"; }), std::invalid_argument);
    // The 8-character serial leaves two digits after a 6-character prefix, so 99 printers fit and
    // 100 do not.
    EXPECT_THROW(make([](ModelOptions& o) { o.serialPrefix = "ABCDEF"; o.printers = 100; }), std::invalid_argument);
    // A block size of 0 or 511 is rejected as well.
    EXPECT_THROW(make([](ModelOptions& o) { o.printer.blockSize = 0; }), std::invalid_argument);
    EXPECT_THROW(make([](ModelOptions& o) { o.printer.blockSize = 511; }), std::invalid_argument);
    EXPECT_NO_THROW(make([](ModelOptions& o) { o.serialPrefix = "ABCDEF"; o.printers = 99; }));
    EXPECT_NO_THROW(make([](ModelOptions& o) { o.printers = 128; }));  // as many as the library handles
}

} // namespace
} // namespace zelsim::test
