// Every command a fresh printer answers, byte by byte: one row per command
// packet (as raw bytes) with the exact messages expected back.
#include "tests/zelsim_model/model_test_support.h"

#include <gtest/gtest.h>

namespace zelsim::test {
namespace {

// One table row: the test takes its name from name, command is sent to a new model as raw bytes,
// and expected lists every message that must come back, in order, so a missing or extra message
// fails just as a wrong byte does.
struct Case {
    const char* name;
    Bytes command;
    std::vector<Bytes> expected;
};

// Status payload of 70 bytes, which after the 10-byte answer header fills answer bytes 10..79. It
// holds seven 32-bit little-endian counters (answer 10..37), two 8-byte job records, 16 more zero
// bytes, then the bytes at 70 and 76. The first four counters match those in the dump answer and
// in the "show" counters line.
Bytes freshStatusPayload() {
    Bytes p = concat({u32le(1200), u32le(1200), u32le(1250), u32le(400), u32le(0), u32le(0), u32le(0),
                      Bytes(16, 0),    // job records at answer bytes 38..53, both empty
                      Bytes(16, 0)});  // answer bytes 54..69
    // 0x30 is the default for answer byte 70, which the control word "set byte70" overrides.
    p.push_back(0x30);                 // answer byte 70
    p.insert(p.end(), 5, 0);
    // Default for answer byte 76, overridden by "set byte76".
    p.push_back(0x01);                 // answer byte 76
    p.insert(p.end(), 3, 0);
    return p;
}

// Media list payload: a three-byte head whose last byte is the entry count (6), then ten bytes per
// entry: size code, 16-bit little-endian width and height, a zero, the panel count and three
// zeros, 63 bytes in all. For example 0x34, 0x07 is 0x0734 = 1844 and 0xD8, 0x04 is 0x04D8 = 1240.
// A print whose size is not in this list is refused, as PrintCommandSizeNotInMediaList shows with
// height 0x04D4.
Bytes freshMediaPayload() {
    return {1,    0,    6,                                              //
            'A',  0x34, 0x07, 0xD8, 0x04, 0, 0, 0, 0, 0,                // 1844 x 1240, single image
            'B',  0x34, 0x07, 0xBC, 0x09, 0, 0, 0, 0, 0,                // 1844 x 2492, single image
            '0',  0x34, 0x07, 0xBE, 0x09, 0, 2, 0, 0, 0,                // 1844 x 2494, two panels
            '1',  0x34, 0x07, 0x16, 0x0C, 0, 2, 0, 0, 0,                // 1844 x 3094, two panels
            '2',  0x34, 0x07, 0x6E, 0x0E, 0, 2, 0, 0, 0,                // 1844 x 3694, two panels
            0x40, 0x34, 0x07, 0xA8, 0x0E, 0, 3, 0, 0, 0};               // 1844 x 3752, three panels
}

// Size answer, then blocks [n, count, data] of at most 255 data bytes.
std::vector<Bytes> sizeAndBlocks(const Bytes& data) {
    // The first message is the size answer carrying the data length as a 16-bit value; blocks then
    // count up from 1. The identity curve has 1536 bytes, so the size answer carries 0x0600,
    // followed by six blocks of 255 bytes and a seventh of 6 bytes, eight messages in all. The
    // block number is one byte, so it would wrap after block 255.
    std::vector<Bytes> all{ok(u16le(static_cast<std::uint16_t>(data.size())))};
    std::uint8_t n = 1;
    for (std::size_t at = 0; at < data.size(); at += 255, ++n) {
        // The last block holds what is left: for 1024 bytes that is 1024 - 4 * 255 = 4.
        const std::size_t count = std::min<std::size_t>(255, data.size() - at);
        Bytes block{n, static_cast<std::uint8_t>(count)};
        block.insert(block.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + count));
        all.push_back(block);
    }
    return all;
}

// Three channels of 256 16-bit little-endian entries, entry i being i * 257, so 0 maps to 0 and
// 255 to 65535; 3 * 256 * 2 = 1536 bytes, which the tone curve read sends back in blocks.
Bytes identityCurve() {
    Bytes curve;
    for (int c = 0; c < 3; ++c)
        for (unsigned i = 0; i < 256; ++i) curve = concat({curve, u16le(static_cast<std::uint16_t>(i * 257))});
    return curve;
}

// Byte i is i modulo 256, so 300 bytes run 0..255 and then 0..43. Used for the 1024-byte pre-print
// data and the 300-byte programmed universal answer.
Bytes counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i);
    return b;
}

// Cut list parameters are 73 bytes: the count first, zeros after. The table expects count 0xFF to
// be accepted, and 0 and 37 to be refused.
Bytes cutList(std::uint8_t count) {
    Bytes params{count};
    params.resize(73, 0);
    return packet(0x09, 0x40, params);
}

// A command packet is a command byte, a class byte (0x00 query, 0x40 control, 0x80 download, 0xC0
// maintenance, as grouped below), a 16-bit little-endian parameter length, then the parameters.
// Several rows announce more parameter bytes than they carry and expect a refusal, such as
// PrintCommandShortForm, which announces 0x12 = 18 but sends 10.
const Case kCases[] = {
    // Query class.
    {"GetStatus", {0x01, 0x00, 0x00, 0x00}, {ok(freshStatusPayload())}},
    {"GetMediaInformation", {0x02, 0x00, 0x00, 0x00}, {ok(freshMediaPayload())}},
    {"GetModelName", {0x03, 0x00, 0x00, 0x00}, {ok(concat({text("ZEL-M5"), Bytes(10, 0)}))}},
    {"UndefinedCommandProbe", concat({{0x03, 0x00}, text("ZELF"), Bytes(10, 0)}), {ok(freshStatusPayload())}},
    {"GetErrorLogEntry0", {0x04, 0x00, 0x02, 0x00, 0x00, 0x00}, {ok({3, 0, 0, 0, 6, 8, 0, 0, 0xA6, 0x04, 0, 0})}},
    {"GetErrorLogEntry2", {0x04, 0x00, 0x02, 0x00, 0x02, 0x00}, {ok({3, 0, 2, 0, 5, 7, 0, 0, 0x80, 0x02, 0, 0})}},
    {"GetErrorLogPastTheEnd", {0x04, 0x00, 0x02, 0x00, 0x05, 0x00}, {ok({3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0})}},
    {"GetParameter17", {0x05, 0x00, 0x01, 0x00, 0x11}, {ok({0x11, 0, 0, 0})}},
    {"GetParameter243", {0x05, 0x00, 0x01, 0x00, 0xF3}, {ok({0xF3, 0, 0, 0})}},
    {"GetSerialNo", {0x06, 0x00, 0x00, 0x00}, {ok(text("ZSIM0001"))}},
    {"GetPrintIdStatusUnknownJob", {0x07, 0x00, 0x01, 0x00, 0x05}, {ok({5, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF})}},
    {"GetExtensionCounter",
     {0x08, 0x00, 0x00, 0x00},
     {ok(concat({u32le(10), u32le(1200), u32le(1150), u32le(0), u32le(1200), u32le(2990400), Bytes(20, 0)}))}},

    // Control class.
    {"PrintCommand",
     {0x01, 0x40, 0x12, 0x00, 0x05, 0x01, 0x00, 0x34, 0x07, 0xBE, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00, 0},
     {ok()}},
    {"PrintCommandShortForm", {0x01, 0x40, 0x12, 0x00, 5, 1, 0, 0x34, 0x07, 0xBE, 0x09, 0, 0, 0}, {refused(0x01)}},
    {"PrintCommandSizeNotInMediaList",
     {0x01, 0x40, 0x12, 0x00, 0x05, 0x01, 0x00, 0x34, 0x07, 0xD4, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00, 0},
     {refused(0x01)}},
    {"PrintCommandPrintIdZero",
     {0x01, 0x40, 0x12, 0x00, 0x00, 0x01, 0x00, 0x34, 0x07, 0xBE, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00, 0},
     {refused(0x01)}},
    {"CancelPrintJobWithoutJob", {0x02, 0x40, 0x01, 0x00, 0x05}, {refused(0x01)}},
    {"FlashLed", {0x03, 0x40, 0x00, 0x00}, {ok()}},
    {"ResetPrinter", {0x04, 0x40, 0x02, 0x00, 0x03, 0x00}, {ok()}},
    {"ResetToneCurves", {0x04, 0x40, 0x02, 0x00, 0x04, 0x01}, {ok()}},
    {"ResetLaminatePattern", {0x04, 0x40, 0x02, 0x00, 0x10, 0x00}, {ok()}},
    {"ResetUnknownTarget", {0x04, 0x40, 0x02, 0x00, 0x05, 0x00}, {refused(0x01)}},
    {"ReadToneCurve1", {0x05, 0x40, 0x02, 0x00, 0x01, 0x01}, sizeAndBlocks(identityCurve())},
    {"ReadToneCurve3", {0x05, 0x40, 0x02, 0x00, 0x03, 0x01}, {refused(0x01)}},
    {"ReadToneCurveArgument2", {0x05, 0x40, 0x02, 0x00, 0x01, 0x02}, {refused(0x01)}},
    {"OperationButton0", {0x06, 0x40, 0x01, 0x00, 0x00}, {ok()}},
    {"OperationButton2", {0x06, 0x40, 0x01, 0x00, 0x02}, {refused(0x01)}},
    {"SetParameter", {0x07, 0x40, 0x05, 0x00, 0x11, 0xE8, 0x03, 0x00, 0x00}, {ok()}},
    {"SetLaminateString", packet(0x08, 0x40, concat({{1, 2, 0, 3, 0, 4, 5, 20}, text("ABCDEFGHIJKLMNOPQRST")})), {ok()}},
    {"SetLaminateStringTooLong", packet(0x08, 0x40, concat({{1, 2, 0, 3, 0, 4, 5, 21}, Bytes(20, 'x')})), {refused(0x01)}},
    {"SetCutListNone", cutList(0xFF), {ok()}},
    {"SetCutListCount0", cutList(0), {refused(0x01)}},
    {"SetCutListCount37", cutList(37), {refused(0x01)}},
    {"StandBy", {0x0A, 0x40, 0x01, 0x00, 0x01}, {{1, 0, 0, 0, 0, 0, 1, 0, 0, 0}}},
    {"WakeUp", {0x0A, 0x40, 0x01, 0x00, 0x00}, {ok()}},
    {"WakeUpStandbyArgument2", {0x0A, 0x40, 0x01, 0x00, 0x02}, {refused(0x01)}},
    {"GetPrePrintData", {0x0D, 0x40, 0x00, 0x00}, sizeAndBlocks(counting(1024))},
    {"GetDumpData",
     {0x0E, 0x40, 0x00, 0x00},
     {ok(concat({text("ZSIM0001"), Bytes(6, 0), u16le(1), u32le(1200), text("DUMP0001"), u32le(1200), u32le(1200),
                 u32le(1250), u32le(400), Bytes(12, 0), Bytes(8, 0)}))}},
    {"SetEepromBackupParameter", packet(0x0F, 0x40, Bytes(256, 0x5A)), {ok()}},
    {"SetEepromBackupParameterTruncated", concat({{0x0F, 0x40, 0x00, 0x01}, Bytes(100, 0)}), {refused(0x01)}},
    {"SetClock", {0x11, 0x40, 0x07, 0x00, 0x01, 0x09, 0x07, 0x0E, 0x05, 0x03, 0x10}, {ok()}},
    {"SetClockMonth13", {0x11, 0x40, 0x07, 0x00, 0x01, 0x09, 0x07, 0x0E, 0x05, 0x0D, 0x10}, {refused(0x01)}},
    {"SetClockFirstByteNot1", {0x11, 0x40, 0x07, 0x00, 0x02, 0x09, 0x07, 0x0E, 0x05, 0x03, 0x10}, {refused(0x01)}},

    // Download class.
    {"UsbFirmwareDownloadNoData", {0x01, 0x80, 0x05, 0x00, 0x01, 0x00, 0x40, 0x00, 0x00}, {ok()}},
    {"UsbFirmwareDownloadKind2", {0x01, 0x80, 0x05, 0x00, 0x02, 0x00, 0x40, 0x00, 0x00}, {refused(0x01)}},
    {"MaintenancePermission", {0x02, 0x80, 0x00, 0x00}, {ok()}},

    // Maintenance class.
    {"SelfDiagnosis", {0x01, 0xC0, 0x03, 0x00, 0x06, 0x03, 0x00}, {ok({6, 3, 0, 0x63, 0, 0, 0, 0})}},
    {"SelfDiagnosisResultBeforeAnyTest", {0x02, 0xC0, 0x00, 0x00}, {ok(Bytes(48, 0))}},
    {"GetFirmwareInformation1",
     {0x03, 0xC0, 0x01, 0x00, 0x01},
     {ok(concat({text("USBCTL  USB CONTROLLER  2016/01/15"), {0x01, 0x02, 0, 0}}))}},
    {"GetFirmwareInformation2",
     {0x03, 0xC0, 0x01, 0x00, 0x02},
     {ok(concat({text("MAINPRG MAIN PROGRAM    2016/02/20"), {0x02, 0x10, 0, 0}}))}},
    {"GetFirmwareInformation3",
     {0x03, 0xC0, 0x01, 0x00, 0x03},
     {ok(concat({text("DSPPRG  DSP PROGRAM     2016/02/22"), {0x01, 0x05, 0, 0}}))}},
    {"GetFirmwareInformation4", {0x03, 0xC0, 0x01, 0x00, 0x04}, {refused(0x01)}},
    {"UpdateNoData", {0x04, 0xC0, 0x0A, 0x00, 0x02, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0}, {ok()}},
    {"UpdateToneCurveWrongSize", {0x04, 0xC0, 0x0A, 0x00, 0x03, 0x01, 0x00, 0, 0, 0, 0xE8, 0x03, 0, 0}, {refused(0x01)}},
    {"GetEepromMaintenanceWithoutPermission", {0x05, 0xC0, 0x02, 0x00, 0x10, 0x02}, {refused(0x01)}},
    {"SetEepromMaintenanceWithoutPermission", {0x06, 0xC0, 0x02, 0x00, 0x10, 0x02}, {refused(0x01)}},
    {"ResetErrorLog", {0x08, 0xC0, 0x00, 0x00}, {ok()}},
    {"SetSerialNo", packet(0x09, 0xC0, text("ABCDEFGH")), {ok()}},
    {"SetSerialNoShort", concat({{0x09, 0xC0, 0x08, 0x00}, text("ABC")}), {refused(0x01)}},
    {"GetEeprom", {0x0A, 0xC0, 0x01, 0x00, 0x10}, {ok({0xB5})}},
    {"UniversalEcho", {0xFF, 0xC0, 0x03, 0x00, 0x01, 0x02, 0x03}, {ok({0x01, 0x02, 0x03})}},
    {"UniversalEmpty", {0xFF, 0xC0, 0x00, 0x00}, {ok()}},
    {"UniversalLongAnswer", packet(0xFF, 0xC0, text("LONG")), {ok(counting(300))}},

    // Malformed and unknown packets.
    {"ShorterThanAHeader", {0x01, 0x00}, {refused(0x01)}},
    {"UnknownControlCommand", {0x0B, 0x40, 0x00, 0x00}, {refused(0x01)}},
    {"UnknownClass", {0x01, 0x20, 0x00, 0x00}, {refused(0x01)}},
    {"ParameterMissing", {0x05, 0x00, 0x00, 0x00}, {refused(0x01)}},
};

// Each table row runs as its own test case.
class CommandAnswer : public ::testing::TestWithParam<Case> {};

TEST_P(CommandAnswer, FreshPrinterAnswersExactly) {
    ManualClock clock;
    // A new model per row, with a manual clock that is never advanced, so no answer depends on
    // elapsed time or on an earlier row.
    PrinterModel model(ModelOptions{}, clock.function());
    EXPECT_EQ(send(model, GetParam().command), GetParam().expected);
}

// Test names come from the name field, so each name must be unique and a valid test name, with no
// spaces.
INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandAnswer, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace zelsim::test
