// Control words as "zelsim ctl" passes them: each changes what the printer
// answers; malformed ones are refused with std::invalid_argument.
#include "tests/zelsim_model/model_test_support.h"

#include "emulator/model/control_words.h"

#include <gtest/gtest.h>

namespace zelsim::test {
namespace {

using Words = std::vector<std::string>;

// GetStatus with no parameters. Its full answer is 80 bytes: byte 0 is 1 for a normal answer and 2
// for an error answer (byte 1 then holds the class). Bytes 2..3 are the error category and detail,
// byte 6 the mode byte, byte 7 the status byte, and bytes 8..9 the payload length, 70.
const Bytes kGetStatus{0x01, 0x00, 0x00, 0x00};

// One scenario: the word lists run in order on printer 0, then request is sent once and the
// replies are checked.
struct Effect {
    const char* name;
    std::vector<Words> commands;
    Bytes request;
    Bytes expectedStart;  // the first answer starts with these bytes
    // Number of messages onTransfer must return; 0 where the answer is dropped.
    std::size_t replies = 1;
    // Delay in milliseconds that the first reply must carry.
    std::uint32_t delayMs = 0;
    std::size_t size = 0;  // size of the first answer, when not 0
    // -1 skips the spot check.
    int spotOffset = -1;   // a byte of the first answer to check, and its value
    std::uint8_t spotValue = 0;
};

// Worked rows: "status 010" reads as decimal 10, not octal 8. "error 6 8" sets category 6, detail
// 8 and status byte 0x11, and "ready" clears them. "badlength 1 -2" cuts the LED answer from 10 to
// 8 bytes. "payload 1 1000" appends bytes 0, 1, 2, ... and sets the length field to 0x03E8. "count
// 1 2000" rewrites the tone curve size to 0x07D0 while the eight messages stay. On GetStatus,
// which has no count field, the same word leaves the answer unchanged.
const Effect kEffects[] = {
    {"Status", {{"status", "0x35"}}, kGetStatus, {1, 0, 0, 0, 0, 0, 0, 0x35, 70, 0}},
    {"StatusDecimalIsNotOctal", {{"status", "010"}}, kGetStatus, {1, 0, 0, 0, 0, 0, 0, 10, 70, 0}},
    {"Error", {{"error", "6", "8"}}, kGetStatus, {1, 0, 6, 8, 0, 0, 0, 0x11, 70, 0}},
    {"Ready", {{"error", "6", "8"}, {"ready"}}, kGetStatus, {1, 0, 0, 0, 0, 0, 0, 0, 70, 0}},
    {"Mode", {{"mode", "0x92"}}, kGetStatus, {1, 0, 0, 0, 0, 0, 0x92, 0, 70, 0}},
    {"Standby", {{"standby"}}, kGetStatus, {1, 0, 0, 0, 0, 0, 1, 0, 70, 0}},
    {"Wakeup", {{"standby"}, {"wakeup"}}, kGetStatus, {1, 0, 0, 0, 0, 0, 0, 0, 70, 0}},
    {"Busy", {{"busy", "on"}}, kGetStatus, {1, 0}, 1, 0, 80, 53, 0x12},
    {"Clear",
     {{"error", "1", "2"}, {"standby"}, {"busy", "on"}, {"drop", "3"}, {"clear"}},
     kGetStatus,
     {1, 0, 0, 0, 0, 0, 0, 0, 70, 0},
     1, 0, 80, 53, 0x00},
    {"Delay", {{"delay", "1", "250"}}, kGetStatus, {1}, 1, 250},
    {"Drop", {{"drop", "1"}}, kGetStatus, {}, 0},
    {"BadLength", {{"badlength", "1", "-2"}}, {0x03, 0x40, 0x00, 0x00}, {1, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 8},
    {"ErrorClass", {{"errorclass", "1", "0x61"}}, kGetStatus, {2, 0x61, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"ErrorClassDetail", {{"errorclass", "1", "0x11", "2", "7"}}, kGetStatus, {2, 0x11, 2, 7, 0, 0, 0, 0, 0, 0}},
    {"FaultsClear", {{"errorclass", "1", "0x61"}, {"faults", "clear"}}, kGetStatus, {1, 0}},
    {"Byte70", {{"set", "byte70", "0x42"}}, kGetStatus, {1}, 1, 0, 80, 70, 0x42},
    {"Byte76", {{"set", "byte76", "7"}}, kGetStatus, {1}, 1, 0, 80, 76, 7},
    {"BlockSize", {{"set", "block-size", "100"}}, {0x0D, 0x40, 0x00, 0x00}, {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0x00, 0x04}, 12},
    {"DumpName", {{"set", "dump-name", "2E2E2F6F7574"}}, {0x0E, 0x40, 0x00, 0x00}, {1, 0, 0, 0, 0, 0, 0, 0, 64, 0},
     1, 0, 74, 10 + 25, 0x74},
    {"PrePrintBytes", {{"set", "preprint-bytes", "7"}}, {0x0D, 0x40, 0x00, 0x00}, {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 7, 0}, 2},
    {"MediaClearAndAdd",
     {{"media", "clear"}, {"media", "add", "0x30", "1844", "2494", "2"}},
     {0x02, 0x00, 0x00, 0x00},
     {1, 0, 0, 0, 0, 0, 0, 0, 13, 0, 1, 0, 1, '0', 0x34, 0x07, 0xBE, 0x09, 0, 2, 0, 0, 0}},
    {"UniversalHex",
     {{"universal", "0102", "AABBCC"}},
     {0xFF, 0xC0, 0x02, 0x00, 0x01, 0x02},
     {1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0xAA, 0xBB, 0xCC}},
    {"UniversalFill", {{"universal", "-", "fill", "290"}}, {0xFF, 0xC0, 0x00, 0x00}, {1, 0, 0, 0, 0, 0, 0, 0, 0x22, 0x01, 0, 1, 2}, 1, 0, 300},
    {"PayloadLonger", {{"payload", "1", "3"}}, {0x03, 0x40, 0x00, 0x00}, {1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 1, 2}, 1, 0, 13},
    {"PayloadBeyondOneRead", {{"payload", "1", "1000"}}, {0x03, 0x40, 0x00, 0x00}, {1, 0, 0, 0, 0, 0, 0, 0, 0xE8, 0x03, 0, 1, 2}, 1, 0, 1010},
    {"PayloadShorter", {{"payload", "1", "-2"}}, {0x05, 0x00, 0x01, 0x00, 0x11}, {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0x11, 0}, 1, 0, 12},
    {"CountMediaList", {{"count", "1", "20"}}, {0x02, 0x00, 0x00, 0x00}, {1, 0, 0, 0, 0, 0, 0, 0, 63, 0, 1, 0, 20, 'A'}, 1, 0, 73},
    {"CountErrorLog", {{"count", "1", "25"}}, {0x04, 0x00, 0x02, 0x00, 0x00, 0x00},
     {1, 0, 0, 0, 0, 0, 0, 0, 12, 0, 25, 0, 0, 0, 6, 8}, 1, 0, 22},
    {"CountSizeAnswer", {{"count", "1", "2000"}}, {0x05, 0x40, 0x02, 0x00, 0x01, 0x01},
     {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0xD0, 0x07}, 8, 0, 12},
    {"CountWaitsForAnAnswerWithACount", {{"count", "1", "20"}}, kGetStatus, {1, 0, 0, 0, 0, 0, 0, 0, 70, 0}, 1, 0, 80},
    {"JobState", {{"jobstate", "1", "0x0200"}}, {0x07, 0x00, 0x01, 0x00, 0x05},
     {1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 5, 0, 0, 0, 0, 0, 0, 0x00, 0x02}, 1, 0, 19},
    {"BlocksDropAll", {{"blocks", "1", "drop", "1"}}, {0x05, 0x40, 0x02, 0x00, 0x01, 0x01},
     {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0x00, 0x06}, 1, 0, 12},
    {"AfterLetsTheFirstCommandPass", {{"after", "1", "drop", "1"}}, kGetStatus, {1, 0}, 1, 0, 80},
    {"ErrorLogClear", {{"errorlog", "clear"}}, {0x04, 0x00, 0x02, 0x00, 0x00, 0x00},
     concat({{1, 0, 0, 0, 0, 0, 0, 0, 12, 0}, Bytes(12, 0)})},
    {"ErrorLogAdd", {{"errorlog", "clear"}, {"errorlog", "add", "5", "7", "25"}}, {0x04, 0x00, 0x02, 0x00, 24, 0x00},
     {1, 0, 0, 0, 0, 0, 0, 0, 12, 0, 25, 0, 24, 0, 5, 7, 0, 0, 0xB0, 0x04, 0, 0}},
    {"Job", {{"job", "5", "2"}}, {0x07, 0x00, 0x01, 0x00, 0x05},
     {1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 5, 2, 0, 0, 0, 2, 0, 0x00, 0x01}},
    {"JobTakesARecord", {{"job", "5", "2"}}, kGetStatus, {1}, 1, 0, 80, 45, 0x12},
    {"UniversalClearEchoes",
     {{"universal", "clear"}},
     concat({{0xFF, 0xC0, 0x04, 0x00}, text("LONG")}),
     concat({{1, 0, 0, 0, 0, 0, 0, 0, 4, 0}, text("LONG")})},
};

class ControlEffect : public ::testing::TestWithParam<Effect> {};

TEST_P(ControlEffect, ChangesTheAnswers) {
    const Effect& e = GetParam();
    PrinterModel model(ModelOptions{});
    // Every word list must be accepted; a throw reports the word that caused it.
    for (const Words& words : e.commands) EXPECT_NO_THROW(model.onControl(0, words)) << words[0];
    // Printer 0 receives the whole request as one transfer.
    const auto replies = model.onTransfer(0, 1, e.request.data(), e.request.size());
    ASSERT_EQ(replies.size(), e.replies);
    // A dropped answer leaves nothing more to check.
    if (replies.empty()) return;
    const Bytes& answer = replies[0].bytes;
    ASSERT_GE(answer.size(), e.expectedStart.size());
    // Only the leading bytes are compared; the rest is covered by the size and spot checks.
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + static_cast<long>(e.expectedStart.size())), e.expectedStart);
    EXPECT_EQ(replies[0].delayMs, e.delayMs);
    // A size of 0 leaves the answer length unchecked.
    if (e.size) {
        EXPECT_EQ(answer.size(), e.size);
    }
    if (e.spotOffset >= 0) {
        EXPECT_EQ(answer.at(static_cast<std::size_t>(e.spotOffset)), e.spotValue);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, ControlEffect, ::testing::ValuesIn(kEffects),
                         [](const auto& test) { return std::string(test.param.name); });

// Each word list must be refused as a whole.
class ControlRefusal : public ::testing::TestWithParam<Words> {};

TEST_P(ControlRefusal, MalformedCommandIsRefused) {
    PrinterModel model(ModelOptions{});
    const PrinterSettings before = model.settings(0);
    EXPECT_THROW(model.onControl(0, GetParam()), std::invalid_argument);
    // A refused word list must leave the settings as they were, so every word has to be checked
    // before anything changes. For example, "after 1 status 1" must not leave a pending fault
    // behind.
    EXPECT_EQ(model.settings(0), before);
}

// Refusals cover missing and extra words, and values out of range: status 256, block-size 0 or
// 511, fill 70000, payload 65536, errorlog count 101, garbage 513. They also cover bad numbers
// ("x1", "0x", "zz", the three hex digits "ABC"), unknown subwords, and words that "after" may not
// wrap, such as "status".
INSTANTIATE_TEST_SUITE_P(
    Words, ControlRefusal,
    ::testing::Values(Words{}, Words{"bogus"}, Words{"status"}, Words{"status", "256"}, Words{"status", "x1"},
                      Words{"status", "0x"}, Words{"status", "1", "2"}, Words{"error", "6"}, Words{"busy", "maybe"},
                      Words{"delay", "1", "-5"}, Words{"drop"}, Words{"badlength", "1", "2000"},
                      Words{"errorclass", "1"}, Words{"errorclass", "1", "2", "3"}, Words{"faults", "reset"},
                      Words{"set", "block-size", "0"}, Words{"set", "block-size", "511"}, Words{"set", "colour", "1"},
                      Words{"media", "add", "1", "2"}, Words{"media", "add", "0x41", "10", "10", "1"},
                      Words{"media", "add", "0x41", "0", "10", "0"}, Words{"universal", "ABC", "00"},
                      Words{"universal", "01", "zz"}, Words{"universal", "01", "fill", "70000"},
                      Words{"universal", "01", "flil", "3"}, Words{"show", "more"}, Words{"eeprom", "1"}, Words{"after", "1"},
                      Words{"after", "x", "drop", "1"}, Words{"after", "1", "status", "1"}, Words{"after", "1", "drop"},
                      Words{"payload", "1", "65536"}, Words{"badlength", "1", "-1001"}, Words{"count", "1", "70000"}, Words{"jobstate", "1"},
                      Words{"blocks", "1", "drop", "0"}, Words{"blocks", "1", "short", "1", "2"},
                      Words{"blocks", "1", "count", "1"}, Words{"blocks", "1", "spill", "1"}, Words{"blocks", "1"},
                      Words{"blocks", "1", "trickle"}, Words{"blocks", "1", "trickle", "-1"},
                      Words{"errorlog", "add", "1"}, Words{"errorlog", "add", "1", "2", "101"}, Words{"errorlog"},
                      Words{"job", "0", "1"}, Words{"job", "5", "0"}, Words{"job", "5"},
                      Words{"garbage"}, Words{"garbage", "1", "0"}, Words{"garbage", "1", "513"},
                      Words{"unplug"}, Words{"after", "1", "unplug", "1"}));

// 1024 bytes in blocks of 100 give ten full blocks and an eleventh of 24, plus the size answer: 12
// messages, with a full block being 2 header bytes + 100. The last block holds data bytes
// 1000..1023, which read 232..255 because the data is i modulo 256.
TEST(ControlWords, BlockSizeCutsTheDataIntoBlocksOfThatSize) {
    PrinterModel model(ModelOptions{});
    model.onControl(0, {"set", "block-size", "100"});
    const auto blocks = send(model, {0x0D, 0x40, 0x00, 0x00});
    ASSERT_EQ(blocks.size(), 12u);
    EXPECT_EQ(blocks[1].size(), 102u);
    Bytes last{11, 24};
    for (int i = 232; i < 256; ++i) last.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(blocks[11], last);
}

// The status command passes as the one counted command and keeps its 80 bytes. The LED flash then
// gets the class-0x31 error answer and is not carried out, since ledFlashes stays 0. The third
// command is answered normally because the fault covered only one command.
TEST(ControlWords, AfterRefusesTheCommandFollowingAGoodStatus) {
    PrinterModel model(ModelOptions{});
    EXPECT_EQ(model.onControl(0, {"after", "1", "errorclass", "1", "0x31"}),
              "after 1 commands: the next 1 commands get error answers of class 0x31\n");
    EXPECT_EQ(send(model, kGetStatus).at(0).size(), 80u);
    EXPECT_EQ(send(model, {0x03, 0x40, 0x00, 0x00}), std::vector<Bytes>{(Bytes{2, 0x31, 0, 0, 0, 0, 0, 0, 0, 0})});
    EXPECT_EQ(model.state(0).ledFlashes, 0u);
    EXPECT_EQ(send(model, {0x03, 0x40, 0x00, 0x00}), std::vector<Bytes>{ok()});
}

// Unfaulted, the tone curve read gives 8 messages: the size answer and blocks 1..7, the last with
// 6 data bytes.
TEST(ControlWords, BlockFaultsCutTheDataBlocks) {
    PrinterModel model(ModelOptions{});
    const Bytes readCurve{0x05, 0x40, 0x02, 0x00, 0x01, 0x01};
    model.onControl(0, {"blocks", "1", "drop", "3"});
    EXPECT_EQ(send(model, readCurve).size(), 3u);  // size answer, blocks 1 and 2
    // "short 2" leaves block 2 as its number byte alone, while block 3 keeps its 2 + 255 bytes.
    model.onControl(0, {"blocks", "1", "short", "2"});
    auto blocks = send(model, readCurve);
    ASSERT_EQ(blocks.size(), 8u);
    EXPECT_EQ(blocks[2], Bytes{2});
    EXPECT_EQ(blocks[3].size(), 257u);
    // With a length of 0 the block is sent as an empty message.
    model.onControl(0, {"blocks", "1", "short", "7", "0"});
    EXPECT_TRUE(send(model, readCurve).at(7).empty());
    // "count 7 9" writes 9 into block 7's count byte without adding data, so the block stays at 8
    // bytes.
    model.onControl(0, {"blocks", "1", "count", "7", "9"});
    blocks = send(model, readCurve);
    ASSERT_EQ(blocks.size(), 8u);
    EXPECT_EQ(blocks[7].size(), 8u);
    EXPECT_EQ(blocks[7][1], 9);
    // The fault covered one answer, so the next read shows the true count 6.
    EXPECT_EQ(send(model, readCurve).at(7)[1], 6);
}

// A print ID may hold only one job record, and only two records exist. Status bytes 38..45 are
// record 1 (print ID at 38, state at 45) and bytes 46..53 are record 2.
TEST(ControlWords, JobIsRefusedWhenBothRecordsAreActive) {
    PrinterModel model(ModelOptions{});
    EXPECT_EQ(model.onControl(0, {"job", "5", "1"}), "job with print ID 5, 1 copies\n");
    EXPECT_THROW(model.onControl(0, {"job", "5", "1"}), std::invalid_argument);
    model.onControl(0, {"job", "6", "1"});
    EXPECT_THROW(model.onControl(0, {"job", "7", "1"}), std::invalid_argument);
    const Bytes status = send(model, kGetStatus).at(0);
    EXPECT_EQ(status[38], 5);
    EXPECT_EQ(status[45], 0x12);  // printing
    EXPECT_EQ(status[46], 6);
    EXPECT_EQ(status[53], 0x11);  // waiting
}

// With data-timeout 100, a data phase ends once 100 ms pass without data. The download announces
// 0x0010 = 16 bytes: 12 arrive at 60 ms, and at 120 ms the 4 status bytes are still taken as data,
// completing the phase because the gap was only 60 ms. In the second phase 4 bytes arrive and 100
// ms pass, so the phase ends incomplete with 4 bytes and the status packet is answered as a
// command.
TEST(ControlWords, DataTimeoutEndsADataPhaseThatGetsNoBytes) {
    ManualClock clock;
    PrinterModel model(ModelOptions{}, clock.function());
    EXPECT_EQ(model.onControl(0, {"set", "data-timeout", "100"}), "data-timeout = 100\n");
    const Bytes download16{0x01, 0x80, 0x05, 0x00, 0x01, 0x00, 0x40, 0x10, 0x00};
    EXPECT_EQ(send(model, download16), std::vector<Bytes>{ok()});
    clock.advance(std::chrono::milliseconds(60));
    EXPECT_TRUE(send(model, Bytes(12, 0xC2)).empty());
    clock.advance(std::chrono::milliseconds(60));
    EXPECT_TRUE(send(model, kGetStatus).empty());  // still data: the last 4 bytes
    EXPECT_TRUE(model.state(0).captures.at(0).complete);

    EXPECT_EQ(send(model, download16), std::vector<Bytes>{ok()});
    EXPECT_TRUE(send(model, Bytes(4, 0xC2)).empty());
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(send(model, kGetStatus).at(0).size(), 80u);
    const CaptureRecord second = model.state(0).captures.at(1);
    EXPECT_FALSE(second.complete);
    EXPECT_EQ(second.received, 4u);
}

TEST(ControlWords, EepromShowsTheEepromAndTheBackupBlock) {
    PrinterModel model(ModelOptions{});
    // The dump prints 32 bytes per line as hex after a two-digit hex offset. The first 79
    // characters are therefore the heading line plus one full row (8 + 6 + 64 + 1).
    std::string eeprom = model.onControl(0, {"eeprom"});
    EXPECT_EQ(eeprom.substr(0, 79), "EEPROM:\n  00: A5A4A7A6A1A0A3A2ADACAFAEA9A8ABAAB5B4B7B6B1B0B3B2BDBCBFBEB9B8BBBA\n");
    EXPECT_NE(eeprom.find("\nEEPROM backup: none\n"), std::string::npos);
    Bytes block(256);
    // Backup bytes run 255 - i, so row 00 starts FF FE and row E0 (offsets 224..255) runs 1F down
    // to 00.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(255 - i);
    EXPECT_EQ(send(model, concat({{0x0F, 0x40, 0x00, 0x01}, block})), std::vector<Bytes>{ok()});
    eeprom = model.onControl(0, {"eeprom"});
    EXPECT_NE(eeprom.find("EEPROM backup:\n  00: FFFEFDFC"), std::string::npos) << eeprom;
    EXPECT_NE(eeprom.find("\n  E0: 1F1E1D1C1B1A191817161514131211100F0E0D0C0B0A09080706050403020100\n"),
              std::string::npos);
}

// Only printer 0 exists by default, so index 1 and a negative index are refused.
TEST(ControlWords, UnknownPrinterIsRefused) {
    PrinterModel model(ModelOptions{});
    EXPECT_THROW(model.onControl(1, {"show"}), std::invalid_argument);
    EXPECT_THROW(model.onControl(-1, {"show"}), std::invalid_argument);
}

// The help text must equal kControlWordsHelp and mention every word listed.
TEST(ControlWords, HelpListsEveryWord) {
    PrinterModel model(ModelOptions{});
    const std::string help = model.onControl(0, {"help"});
    EXPECT_EQ(help, kControlWordsHelp);
    for (const char* word : {"show", "captures", "media", "universal", "status", "error", "ready", "mode", "standby",
                             "busy", "delay", "drop", "badlength", "errorclass", "faults clear", "clear", "set print-time",
                             "set rewrite-time", "set diag-time", "set data-timeout", "set block-size", "set preprint-bytes", "abort", "payload",
                             "count", "jobstate", "blocks N drop", "blocks N short", "blocks N count", "blocks N trickle", "after K",
                             "garbage", "after K unplug",
                             "errorlog clear", "errorlog add", "job PRINTID", "eeprom"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// Two printers, with every word going to printer 1, whose serial ZSIM0002 follows printer 0's
// ZSIM0001. "error 6 8" also adds an entry to the error log, raising the fresh three entries to
// four with 6/8 newest. The faults appear in the order they were set here, each with its remaining
// count.
TEST(ControlWords, ShowReportsTheState) {
    ModelOptions options;
    options.printers = 2;
    PrinterModel model(options);
    model.onControl(1, {"error", "6", "8"});
    model.onControl(1, {"busy", "on"});
    model.onControl(1, {"delay", "2", "300"});
    model.onControl(1, {"after", "3", "blocks", "1", "short", "2", "0"});
    EXPECT_EQ(model.onControl(1, {"garbage", "1", "20"}), "the next 1 answers are 20 garbage bytes\n");
    EXPECT_EQ(model.onControl(1, {"after", "5", "unplug"}),
              "after 5 commands: the printer is unplugged instead of answering\n");
    EXPECT_EQ(model.onControl(1, {"blocks", "1", "trickle", "50"}), "the next 1 size answers: data blocks 50 ms apart\n");
    const std::string show = model.onControl(1, {"show"});
    for (const char* line : {"printer 1, serial ZSIM0002\n", "status byte 0x11, mode byte 0x00, busy\n",
                             "error: category 6, detail 8\n", "clock: not set\n", "job record 1: empty (shown busy)\n",
                             "data phase: none\n",
                             "answer faults: delay 300 ms x2; block 2 cut to 0 bytes x1 after 3 commands; 20 garbage bytes x1;"
                             " unplug x1 after 5 commands; blocks 50 ms apart x1;\n",
                             "firmware 2: MAINPRG / MAIN PROGRAM / 2016/02/20, version 02.10\n",
                             "counters: 1200 1200 1250 400 0 0 0\n", "error log: 4 entries (newest 6/8, 6/8, 6/3)\n"})
        EXPECT_NE(show.find(line), std::string::npos) << line << "\nin:\n" << show;
    // Printer 0 was not touched, so its status and mode bytes stay 0x00 and it is not shown as
    // busy.
    EXPECT_NE(model.onControl(0, {"show"}).find("status byte 0x00, mode byte 0x00\n"), std::string::npos);
}

TEST(ControlWords, CapturesAndAbortReportTheDataPhases) {
    ModelOptions options;
    // A 2 x 1 medium 'T' with no panels lets a tiny page be sent; the test expects that page to
    // hold 6 bytes.
    options.printer.media.push_back({'T', 2, 1, 0});
    PrinterModel model(options);
    EXPECT_EQ(model.onControl(0, {"captures"}), "no captures\n");
    EXPECT_EQ(model.onControl(0, {"abort"}), "no data phase\n");
    // Print parameters, 0x12 = 18 bytes: print ID 9, 16-bit copies 1, width 2, height 1, then 11
    // zeros.
    const Bytes print = concat({{0x01, 0x40, 0x12, 0x00, 9, 1, 0}, u16le(2), u16le(1), Bytes(11, 0)});
    send(model, print);
    // Three bytes arrive as page data, half of the six announced.
    send(model, {1, 2, 3});
    EXPECT_NE(model.onControl(0, {"show"}).find("data phase: page 1, 3 of 6 bytes\n"), std::string::npos);
    EXPECT_EQ(model.onControl(0, {"abort"}), "data phase ended\n");
    // After abort the capture keeps the 3 bytes received, their CRC-32 and the print settings, and
    // is marked incomplete.
    EXPECT_EQ(model.onControl(0, {"captures"}),
              "page 1 page: 3 of 6 bytes, crc32 55BC801D, print ID 9, 2 x 1, copies 1, incomplete\n");
}

} // namespace
} // namespace zelsim::test
