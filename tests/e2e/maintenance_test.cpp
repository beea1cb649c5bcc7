// Maintenance operations against an emulated printer: the bytes they send
// (from the traffic log), what they hand back, and what they do with answers
// that are too long, too short or refused.
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "information_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Resolves each maintenance entry point from `libs` by its exported name during set-up, so every
// test calls the library through these pointers rather than linking to it directly.
class Maintenance : public zel::test::QuickPrinterFixture {
protected:
    void SetUp() override {
        QuickPrinterFixture::SetUp();
// Builds the member name and the "zelusb_" symbol string from one token, so a pointer cannot be
// bound to a differently named function; the macro is undefined right after the bindings.
#define ZEL_BIND(name) name = libs->fn<decltype(zelusb_##name)>("zelusb_" #name)
        ZEL_BIND(setParameter);
        ZEL_BIND(getParameter);
        ZEL_BIND(getEEPROM);
        ZEL_BIND(setEepromBackupParameter);
        ZEL_BIND(setDiagnostic);
        ZEL_BIND(getDiagnostic);
        ZEL_BIND(command_diagnostic);
        ZEL_BIND(resetErrHistory);
        ZEL_BIND(universal_command);
        ZEL_BIND(SendCommand);
        ZEL_BIND(SendRawData);
#undef ZEL_BIND
    }

    // Stay null until SetUp binds them, so a call made before set-up has no function behind it.
    decltype(&zelusb_setParameter) setParameter = nullptr;
    decltype(&zelusb_getParameter) getParameter = nullptr;
    decltype(&zelusb_getEEPROM) getEEPROM = nullptr;
    decltype(&zelusb_setEepromBackupParameter) setEepromBackupParameter = nullptr;
    decltype(&zelusb_setDiagnostic) setDiagnostic = nullptr;
    decltype(&zelusb_getDiagnostic) getDiagnostic = nullptr;
    decltype(&zelusb_command_diagnostic) command_diagnostic = nullptr;
    decltype(&zelusb_resetErrHistory) resetErrHistory = nullptr;
    decltype(&zelusb_universal_command) universal_command = nullptr;
    decltype(&zelusb_SendCommand) SendCommand = nullptr;
    decltype(&zelusb_SendRawData) SendRawData = nullptr;
};

// Parameter 17 set to 1000 goes out as 07 40, payload length 05 00, number 0x11 and 1000 as E8 03
// 00 00 (little-endian 0x03E8); reading it back sends only the number and returns the same four
// bytes.
TEST_F(Maintenance, ParametersRoundTripThroughThePrinter) {
    // Preset to 0xFFFF so that the expected 0 proves the call wrote the code.
    unsigned short code = 0xFFFF;
    EXPECT_EQ(setParameter(17, 1000, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x07, 0x40, 0x05, 0x00, 0x11, 0xE8, 0x03, 0x00, 0x00}}));

    unsigned char value[4] = {};
    EXPECT_EQ(getParameter(17, value, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Bytes(value, value + 4), (Bytes{0xE8, 0x03, 0x00, 0x00}));
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x05, 0x00, 0x01, 0x00, 0x11}}));
}

// After this set-up both reads below fail with 1006; the 9s and the 7 show that a refused read
// writes nothing into the caller's buffer.
TEST_F(Maintenance, ARefusedGetLeavesTheCallersBytesAlone) {
    ctl({"errorclass", "2", "0x01"});
    unsigned short code = 0;
    unsigned char value[4] = {9, 9, 9, 9};
    EXPECT_EQ(getParameter(3, value, &code), 0);
    EXPECT_EQ(code, 1006);
    EXPECT_EQ(Bytes(value, value + 4), (Bytes{9, 9, 9, 9}));
    unsigned char byte = 7;
    EXPECT_EQ(getEEPROM(5, &byte, &code), 0);
    EXPECT_EQ(code, 1006);
    EXPECT_EQ(byte, 7);
}

TEST_F(Maintenance, EepromByteIsReadAtItsAddress) {
    unsigned short code = 0xFFFF;
    unsigned char byte = 0;
    // The address 0x21 is the packet's only payload byte, after 0A C0 and the length 01 00.
    EXPECT_EQ(getEEPROM(0x21, &byte, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x0A, 0xC0, 0x01, 0x00, 0x21}}));
}

TEST_F(Maintenance, EepromBackupBlockIsSentAfterAStatusCheck) {
    Bytes block(256);
    // Bytes 0 to 255, so the tail of the printer's EEPROM dump can be matched below.
    std::iota(block.begin(), block.end(), std::uint8_t{0});
    unsigned short code = 0xFFFF;
    EXPECT_EQ(setEepromBackupParameter(block.data(), 256, &code), 1);
    EXPECT_EQ(code, 0);
    auto out = sent();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (Bytes{0x01, 0x00, 0x00, 0x00}));  // Get Status
    // Payload length 00 01 is 256, little-endian, followed by the whole block.
    Bytes expected{0x0F, 0x40, 0x00, 0x01};
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(out[1], expected);
    std::string eeprom;
    ASSERT_EQ(sim->ctl(0, {"eeprom"}, &eeprom), 0);
    // F8 to FF are the block's last eight bytes, so finding them shows that the printer stored the
    // block to its end.
    EXPECT_NE(eeprom.find("F8F9FAFBFCFDFEFF"), std::string::npos) << eeprom;
}

TEST_F(Maintenance, EepromBackupRefusesOtherSizesAndUnreachablePrinters) {
    Bytes block(512);
    unsigned short code = 0;
    // Only exactly 256 is accepted: its neighbours, zero, a negative count and a null block are
    // all refused with 1006 before any byte is sent.
    for (int count : {0, 255, 257, -256}) {
        EXPECT_EQ(setEepromBackupParameter(block.data(), count, &code), 0);
        EXPECT_EQ(code, 1006);
    }
    EXPECT_EQ(setEepromBackupParameter(nullptr, 256, &code), 0);
    EXPECT_EQ(code, 1006);
    EXPECT_TRUE(sent().empty());

    ctl({"drop", "1"});  // the status check goes unanswered
    EXPECT_EQ(setEepromBackupParameter(block.data(), 256, &code), 0);
    // An unanswered status check yields 2600, and the block is never sent.
    EXPECT_EQ(code, 2600);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x01, 0x00, 0x00, 0x00}}));

    ctl({"busy", "on"});  // a busy printer still takes the block...
    // Being busy does not stop the block from going out: both packets are sent, and the refusal of
    // the block still yields 1006.
    ctl({"after", "1", "errorclass", "1", "0x01"});  // ...which it refuses after a good status
    EXPECT_EQ(setEepromBackupParameter(block.data(), 256, &code), 0);
    EXPECT_EQ(code, 1006);
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(Maintenance, SelfDiagnosisZeroesTheArgumentsOfTestOne) {
    unsigned short code = 0xFFFF;
    // Test 1 is sent with both arguments as 0 whatever the caller passes, while test 2 keeps its 5
    // and 6.
    EXPECT_EQ(setDiagnostic(1, 5, 6, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(setDiagnostic(2, 5, 6, &code), 1);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x01, 0xC0, 0x03, 0x00, 1, 0, 0}, {0x01, 0xC0, 0x03, 0x00, 2, 5, 6}}));
    ctl({"errorclass", "1", "0x01"});
    EXPECT_EQ(setDiagnostic(2, 5, 6, &code), 0);
    EXPECT_EQ(code, 1006);
}

TEST_F(Maintenance, DiagnosticResultsAreCutTo47Bytes) {
    unsigned short code = 0;
    // A diagnosis time of 0 makes the results ready for the read straight away.
    ctl({"set", "diag-time", "0"});
    ASSERT_EQ(setDiagnostic(3, 4, 0, &code), 1);
    // Drains the set-up packet from the log so the check below sees only the read's traffic.
    sent();
    std::vector<unsigned char> buffer(100, 0xAA);
    // In-out: the room offered, replaced by the length written; 100 offered comes back as 47.
    unsigned int length = 100;
    EXPECT_EQ(getDiagnostic(buffer.data(), &length, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(length, 47u);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(buffer[1], 4);
    EXPECT_EQ(buffer[47], 0xAA);  // untouched beyond 47
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x02, 0xC0, 0x00, 0x00}}));

    // A null buffer still succeeds with code 0 and sends nothing.
    EXPECT_EQ(getDiagnostic(nullptr, &length, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Maintenance, ARunningDiagnosisGives8000AndZeros) {
    unsigned short code = 0;
    // A long diagnosis time keeps the test running when the results are read.
    ctl({"set", "diag-time", "60000"});
    ASSERT_EQ(setDiagnostic(3, 4, 0, &code), 1);
    std::vector<unsigned char> buffer(20, 0xAA);
    unsigned int length = 10;
    EXPECT_EQ(getDiagnostic(buffer.data(), &length, &code), 0);
    EXPECT_EQ(code, 8000);
    // Only the `length` (10) bytes offered are zeroed; byte 10 keeps its 0xAA.
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 10), Bytes(10, 0));
    EXPECT_EQ(buffer[10], 0xAA);
    ctl({"drop", "1"});
    EXPECT_EQ(getDiagnostic(buffer.data(), &length, &code), 0);
    EXPECT_EQ(code, 2600);
}

TEST_F(Maintenance, CommandDiagnosticHandsBackTheWholePayload) {
    std::vector<unsigned char> answer(290, 0xAA);
    unsigned short code = 0xFFFF;
    EXPECT_EQ(command_diagnostic(1, 5, 6, answer.data(), &code), 1);
    EXPECT_EQ(code, 0);
    // The payload starts with the test number and its arguments; byte 8 still 0xAA shows that
    // eight bytes were written. Unlike setDiagnostic, test 1 keeps its arguments here.
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 9), (Bytes{1, 5, 6, 21, 0, 0, 0, 0, 0xAA}));
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x01, 0xC0, 0x03, 0x00, 1, 5, 6}}));
}

TEST_F(Maintenance, ResetErrHistoryEmptiesTheLog) {
    unsigned short code = 0xFFFF;
    EXPECT_EQ(resetErrHistory(&code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x08, 0xC0, 0x00, 0x00}}));
    // With this error class the failure comes back as 2600, not the 1006 that class 0x01 gives
    // elsewhere.
    ctl({"errorclass", "1", "0x03"});
    EXPECT_EQ(resetErrHistory(&code), 0);
    EXPECT_EQ(code, 2600);
}

TEST_F(Maintenance, UniversalCommandEchoesAndRefusesLongCommands) {
    Bytes request(251, 0x5A);
    std::vector<unsigned char> answer(256, 0xAA);
    unsigned char length = 0;
    unsigned short code = 0;
    // 251 bytes are refused with 1006 before anything goes out; 250 is the largest accepted.
    EXPECT_EQ(universal_command(request.data(), 251, answer.data(), &length, &code), 0);
    EXPECT_EQ(code, 1006);
    EXPECT_TRUE(sent().empty());

    EXPECT_EQ(universal_command(request.data(), 250, answer.data(), &length, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(length, 250);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 250), Bytes(250, 0x5A));
    auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    // 254 bytes: a four-byte header FF C0, length 250 and 0, then the 250 request bytes.
    EXPECT_EQ(out[0].size(), 254u);
    EXPECT_EQ(Bytes(out[0].begin(), out[0].begin() + 4), (Bytes{0xFF, 0xC0, 250, 0}));
}

TEST_F(Maintenance, UniversalAnswerOf300BytesReturnsItsLowByte) {
    // Makes the printer answer with 300 bytes counting up from 0.
    ctl({"universal", "01", "fill", "300"});
    Bytes request{1};
    std::vector<unsigned char> answer(256, 0xAA);
    unsigned char length = 0;
    unsigned short code = 0;
    EXPECT_EQ(universal_command(request.data(), 1, answer.data(), &length, &code), 1);
    EXPECT_EQ(code, 2600);  // the answer was cut at 300 bytes
    // The length is an unsigned char, so 300 (0x12C) comes back as its low byte 0x2C, 44; only
    // those 44 bytes are copied, and the call still returns 1 beside code 2600.
    EXPECT_EQ(length, 44);
    for (int i = 0; i < 44; ++i) EXPECT_EQ(answer[i], i);
    EXPECT_EQ(answer[44], 0xAA);
}

TEST_F(Maintenance, SendCommandWritesTheCallersBytesAndReturnsTheRawAnswer) {
    const Bytes packet{0x05, 0x00, 0x01, 0x00, 0x11};  // Get Parameter 17
    std::vector<unsigned char> answer(512, 0xAA);
    unsigned int length = 0;
    unsigned short code = 0xFFFF;
    EXPECT_EQ(SendCommand(packet.data(), 5, answer.data(), &length, &code), 1);
    EXPECT_EQ(code, 0);
    // The whole raw answer, header included, is 14 bytes; byte 8 carries the payload length 4.
    EXPECT_EQ(length, 14u);
    EXPECT_EQ(answer[8], 4);  // payload length
    EXPECT_EQ(answer[14], 0xAA);
    EXPECT_EQ(sent(), std::vector<Bytes>{packet});

    // A zero-length packet fails with 2600 and writes nothing to the printer.
    EXPECT_EQ(SendCommand(packet.data(), 0, answer.data(), &length, &code), 0);
    EXPECT_EQ(code, 2600);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Maintenance, SendRawDataGoesOutIn4096BytePieces) {
    // Outside a data phase the emulator reads the bytes as commands; a
    // zero packet is an unknown command, so give it a data phase to fill.
    ctl({"set", "data-timeout", "300"});
    Bytes data(10000, 0);
    int count = 10000;
    unsigned short code = 0xFFFF;
    EXPECT_EQ(SendRawData(data.data(), &count, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count, 10000);
    std::vector<std::size_t> sizes;
    for (const auto& t : sent()) sizes.push_back(t.size());
    // 10000 bytes go out as 4096 + 4096 + 1808.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{4096, 4096, 1808}));

    count = 0;
    code = 0xFFFF;
    EXPECT_EQ(SendRawData(data.data(), &count, &code), 0);
    // A zero count returns 0 without touching the code, which keeps its 0xFFFF, and sends nothing.
    EXPECT_EQ(code, 0xFFFF);
    EXPECT_TRUE(sent().empty());
}

// A hostile printer: each reader gets answers that are too long, too short
// or whose length field lies, into buffers of exactly the documented size
// (heap, so that AddressSanitizer sees every byte beyond them).
struct Fault {
    // Names the instance in test output.
    std::string name;
    // The ctl words that set this case's fault.
    std::vector<std::string> words;
};
// Lets googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class HostilePrinter : public Maintenance, public ::testing::WithParamInterface<Fault> {
protected:
    // Called before each reader below, so every reader faces this case's fault, not only the
    // first.
    void fault() {
        auto words = GetParam().words;
        ctl(words);
    }
};

TEST_P(HostilePrinter, NoReaderWritesBeyondTheCallersBuffer) {
    unsigned short code = 0;
    // Each buffer is the size the tests above show its reader writing: 4, 1, 47, 290, 256 and 512
    // bytes.
    const auto room = [](std::size_t n) { return std::make_unique<unsigned char[]>(n); };
    auto value = room(4);
    fault();
    getParameter(1, value.get(), &code);
    auto byte = room(1);
    fault();
    getEEPROM(1, byte.get(), &code);
    auto results = room(47);
    // Offers far more room than the buffer has, so the reader itself must cap what it writes at
    // 47.
    unsigned int length = 1000;
    fault();
    getDiagnostic(results.get(), &length, &code);
    EXPECT_LE(length, 47u);
    auto payload = room(290);
    fault();
    command_diagnostic(2, 1, 1, payload.get(), &code);
    auto answer = room(256);
    unsigned char answerLength = 0;
    const Bytes request(250, 7);
    fault();
    universal_command(request.data(), 250, answer.get(), &answerLength, &code);
    auto raw = room(512);
    unsigned int rawLength = 0;
    const Bytes packet{0x02, 0xC0, 0x00, 0x00};
    fault();
    SendCommand(packet.data(), 4, raw.get(), &rawLength, &code);
    EXPECT_LE(rawLength, 512u);
    // With the faults cleared, a status code of 0 shows requests and answers still pair up after
    // every fault.
    ctl({"faults", "clear"});
    EXPECT_EQ(statusCode(), 0);  // the link is still in step
}

// Each instance is named after its Fault, so a failing case shows which answer broke a reader.
INSTANTIATE_TEST_SUITE_P(
    Answers, HostilePrinter,
    ::testing::Values(Fault{"PayloadMuchLonger", {"payload", "1", "600"}},
                      Fault{"PayloadLonger", {"payload", "1", "40"}},
                      Fault{"PayloadShorter", {"payload", "1", "-3"}},
                      Fault{"PayloadEmpty", {"payload", "1", "-65535"}},
                      Fault{"ExtraBytes", {"badlength", "1", "400"}},
                      Fault{"MissingBytes", {"badlength", "1", "-9"}},
                      Fault{"HeaderOnly", {"badlength", "1", "-300"}},
                      Fault{"ErrorAnswer", {"errorclass", "1", "0x11", "6", "4"}},
                      Fault{"Silent", {"drop", "1"}}),
    [](const auto& test) { return test.param.name; });

} // namespace
