// The answer readers on raw answer bytes: the length check, the error,
// status, state and detail rules, and the copying limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "fake_link.h"
#include "zelusb.h"

namespace {

using zel::test::Bytes;
using zel::test::errorAnswer;
using zel::test::FakeLink;
using zel::test::normalAnswer;

// Chooses which ResponseReader method the parameterised test calls for a case; DataSize is routed
// through the copied-bytes check by splitting the size into two bytes.
enum class Reader { Ack, Status, ProbeStatus, State, WholeAnswer, Payload, DataSize };

// One row of the reader table: the raw answer fed to the link, the expected return value in flag,
// and the expected value written to code.
struct ReaderCase {
    std::string name;
    Reader reader;
    Bytes answer;
    bool flag;
    unsigned short code;
    // When left empty, the output buffer is not compared at all, which is the case for every Ack,
    // Status, ProbeStatus and State row.
    std::optional<Bytes> delivered = std::nullopt;  // what a copying reader hands over
};

// Lets gtest print only the case name for a failing parameter instead of dumping the struct's
// bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// A status answer long enough for the job-state bytes 45 and 53.
Bytes statusAnswer(std::uint8_t status, std::uint8_t mode, std::uint8_t job1, std::uint8_t job2) {
    // Index 45 - 10 puts job1 at answer byte 45, so the payload starts at answer byte 10; a
    // 70-byte payload is long enough to reach byte 53.
    Bytes payload(70, 0);
    payload[45 - 10] = job1;
    payload[53 - 10] = job2;
    Bytes a = normalAnswer(status, payload);
    // Byte 6 is written after the answer is built; in the Status rows, 1 there gives 2150, while
    // 0x80 gives ready.
    a[6] = mode;
    return a;
}

// Takes the answer by value, so each call returns a patched copy; nesting two calls sets bytes 2
// and 3 without touching the base answer.
Bytes withByte(Bytes a, std::size_t at, std::uint8_t value) {
    a[at] = value;
    return a;
}

std::vector<ReaderCase> cases() {
    // A shared base answer; withByte copies it, so rows that patch byte 0 to 3, a value the
    // hand-built rows (1 normal, 2 error) never use, leave it unchanged.
    const Bytes plain = normalAnswer(0);
    // Worked examples from the rows: error bytes 0x31, 0x35 and 0x37 give 2101, 2105 and 2107,
    // while 0x21, 0x61 and 0x6F all give 2100; for a normal answer with status 0x11, category 1
    // with detail 255 gives 4255 and category 4 with detail 2 gives 4302.
    std::vector<ReaderCase> c = {
        {"AckPlain", Reader::Ack, plain, true, 0},
        {"AckIgnoresStatusByte", Reader::Ack, normalAnswer(0x63), true, 0},
        {"AckOfUnknownKind", Reader::Ack, withByte(plain, 0, 3), true, 0},
        {"AckWrongLength", Reader::Ack, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 2600},
        {"AckErrorParameter", Reader::Ack, errorAnswer(0x01), false, 1006},
        {"AckErrorTransport2", Reader::Ack, errorAnswer(0x02), false, 2600},
        {"AckErrorTransport5", Reader::Ack, errorAnswer(0x05), false, 2600},
        {"AckErrorBusy", Reader::Ack, errorAnswer(0x21), false, 2100},
        {"AckErrorBusy1", Reader::Ack, errorAnswer(0x31), false, 2101},
        {"AckErrorBusy5", Reader::Ack, errorAnswer(0x35), false, 2105},
        {"AckErrorBusy7", Reader::Ack, errorAnswer(0x37), false, 2107},
        {"AckErrorLowerA", Reader::Ack, errorAnswer(0x61), false, 2100},
        {"AckErrorLowerO", Reader::Ack, errorAnswer(0x6F), false, 2100},
        {"AckErrorFD", Reader::Ack, errorAnswer(0xFD), false, 4051},
        {"AckErrorClass0", Reader::Ack, errorAnswer(0x00), false, 2504},
        {"AckErrorClassUnknown", Reader::Ack, errorAnswer(0x38), false, 2504},
        {"AckErrorNoPaper", Reader::Ack, errorAnswer(0x11, 6, 8), false, 2305},
        {"AckErrorCategory2", Reader::Ack, errorAnswer(0x11, 2, 7), false, 4107},
        // An error answer is decoded whatever its length.
        {"AckErrorWrongLength", Reader::Ack, Bytes{2, 0x35, 0, 0}, false, 2105},

        {"StatusReady", Reader::Status, statusAnswer(0, 0, 0, 0), true, 0},
        {"StatusPassingStateCountsAsReady", Reader::Status, normalAnswer(0x63), true, 0},
        {"StatusBothJobsActive", Reader::Status, statusAnswer(0, 0, 1, 1), false, 2100},
        {"StatusOneJobActive", Reader::Status, statusAnswer(0, 0, 0, 1), true, 0},
        {"StatusStandby", Reader::Status, statusAnswer(0, 1, 0, 1), false, 2150},
        {"StatusModeOtherThanStandby", Reader::Status, statusAnswer(0, 0x80, 0, 0), true, 0},
        {"StatusBusy", Reader::Status, normalAnswer(0x21), false, 2100},
        {"StatusBusy3", Reader::Status, normalAnswer(0x33), false, 2103},
        {"StatusUnknown", Reader::Status, normalAnswer(0x80), false, 2504},
        {"StatusCategory5", Reader::Status, withByte(withByte(normalAnswer(0x11), 2, 5), 3, 0), false, 3000},
        {"StatusCoverOpen", Reader::Status, withByte(withByte(normalAnswer(0x11), 2, 6), 3, 1), false, 2309},
        {"StatusCategory6Unknown", Reader::Status, withByte(withByte(normalAnswer(0x11), 2, 6), 3, 10), false, 2504},
        {"StatusCategoryUnknown", Reader::Status, withByte(withByte(normalAnswer(0x11), 2, 7), 3, 1), false, 2504},
        {"StatusCategory1Top", Reader::Status, withByte(withByte(normalAnswer(0x11), 2, 1), 3, 255), false, 4255},
        {"StatusCategory4", Reader::Status, withByte(withByte(normalAnswer(0x11), 2, 4), 3, 2), false, 4302},
        {"StatusErrorAnswer", Reader::Status, errorAnswer(0x34), false, 2104},
        // A normal answer is decoded even when its length is wrong.
        {"StatusWrongLengthStillDecoded", Reader::Status, Bytes{1, 0, 0, 0, 0, 0, 0, 0x21, 5, 0}, false, 2100},
        {"StatusOfUnknownKind", Reader::Status, withByte(plain, 0, 3), true, 0},
        // Cut off before the status byte: nothing to read as "ready".
        {"StatusCutBeforeTheStatusByte", Reader::Status, Bytes{1, 0, 0, 0, 0, 0, 0}, false, 2600},
        {"StateCutBeforeTheStatusByte", Reader::State, Bytes{1, 0, 0}, false, 2600},

        {"ProbeHasNoStandbyTest", Reader::ProbeStatus, statusAnswer(0, 1, 0, 0), true, 0},
        {"ProbeBusy", Reader::ProbeStatus, statusAnswer(0, 0, 2, 2), false, 2100},

        {"StatePassing", Reader::State, normalAnswer(0x63), true, 2202},
        {"StateJ", Reader::State, normalAnswer(0x6A), true, 2209},
        {"StateK", Reader::State, normalAnswer(0x6B), true, 2212},
        {"StateO", Reader::State, normalAnswer(0x6F), true, 2216},
        {"StateReady", Reader::State, normalAnswer(0x00), true, 2300},
        {"StateError", Reader::State, normalAnswer(0x11), true, 2300},
        {"StateOfErrorAnswer", Reader::State, errorAnswer(0x21), true, 2600},

        {"PayloadCutToWhatArrived", Reader::Payload, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0xAA, 0xBB}, true, 2600,
         Bytes{0xAA, 0xBB}},
        {"PayloadWhole", Reader::Payload, normalAnswer(0, {1, 2, 3}), true, 0, Bytes{1, 2, 3}},
        {"PayloadOfErrorAnswer", Reader::Payload, errorAnswer(0x11, 6, 3), false, 2307, Bytes{}},
        {"WholeAnswer", Reader::WholeAnswer, normalAnswer(0x61, {9}), true, 0, normalAnswer(0x61, {9})},

        {"DataSize", Reader::DataSize, normalAnswer(0, {0x00, 0x06}), true, 0, Bytes{0x00, 0x06}},
        {"DataSizeWrongLength", Reader::DataSize, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0x00}, false, 2600},
        {"DataSizeErrorAnswer", Reader::DataSize, errorAnswer(0x01), false, 1006},
    };
    return c;
}

class Readers : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Readers, DecodeTheAnswer) {
    const ReaderCase& c = GetParam();
    FakeLink link;
    link.answer(c.answer);
    zel::ResponseReader r = link.reader();
    // Starts at 0xFFFF, which no row expects, so a reader that never writes the code fails the
    // check.
    unsigned short code = 0xFFFF;
    bool flag = false;
    // Filled with 0xEE so leftover bytes are recognisable; only the first copied bytes are
    // compared, and 300 matches the per-read limit tested below.
    Bytes out(300, 0xEE);
    std::uint32_t copied = 0;
    switch (c.reader) {
    case Reader::Ack: flag = r.readAck(&code); break;
    case Reader::Status: flag = r.readStatus(&code); break;
    case Reader::ProbeStatus: flag = r.readProbeStatus(&code); break;
    case Reader::State: flag = r.readState(&code); break;
    case Reader::WholeAnswer: flag = r.readWholeAnswer(out.data(), out.size(), &copied, &code); break;
    case Reader::Payload: flag = r.readPayload(out.data(), out.size(), &copied, &code); break;
    // The size is split low byte first and counts as two copied bytes only on success; for payload
    // {0x00, 0x06}, size is 0x0600 (1536), which splits back into 0x00, 0x06.
    case Reader::DataSize: {
        std::uint16_t size = 0;
        flag = r.readDataSize(&size, &code);
        copied = flag ? 2 : 0;
        out[0] = static_cast<std::uint8_t>(size);
        out[1] = static_cast<std::uint8_t>(size >> 8);
        break;
    }
    }
    // Both results are checked for every row; the State rows return true and carry the state in
    // code, e.g. 0x63 gives 2202.
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(code, c.code);
    if (c.delivered) {
        EXPECT_EQ(Bytes(out.begin(), out.begin() + copied), *c.delivered);
    }
}

// The generator names each instance after its case, so every name in cases() must be unique and
// made only of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Rules, Readers, ::testing::ValuesIn(cases()),
                         [](const auto& test) { return test.param.name; });

// A 200-byte payload into a 16-byte buffer: the copy stops at the caller's size, while stated
// still reports the length the answer declares.
TEST(Readers, CopyNoMoreThanTheCallerHasRoomFor) {
    FakeLink link;
    link.answer(normalAnswer(0, Bytes(200, 7)));
    std::uint8_t out[16];
    std::uint32_t copied = 0, stated = 0;
    unsigned short code = 0;
    EXPECT_TRUE(link.reader().readPayloadAndLength(out, sizeof out, &copied, &stated, &code));
    EXPECT_EQ(copied, 16u);
    EXPECT_EQ(stated, 200u);
}

TEST(Readers, TakeOneAnswerOfAtMost300BytesPerRead) {
    FakeLink link;
    // 10 header bytes plus 400 payload bytes; the read takes no more than 300 of them.
    link.answer(normalAnswer(0, Bytes(400, 1)));  // 410 bytes in one transfer
    std::uint8_t out[300];
    std::uint32_t copied = 0;
    unsigned short code = 0;
    EXPECT_TRUE(link.reader().readWholeAnswer(out, sizeof out, &copied, &code));
    EXPECT_EQ(copied, 300u);
    EXPECT_EQ(code, 2600);  // the length check fails: 300 bytes arrived, not 410
}

// setenv changes the process environment for all later tests too, so each timeout test sets its
// own value; with 100 ms a link that never answers fails quickly and raises readTimedOut.
TEST(Readers, ASilentPrinterTimesOut) {
    setenv("ZELUSB_IO_TIMEOUT_MS", "100", 1);
    FakeLink link;
    unsigned short code = 0;
    EXPECT_FALSE(link.reader().readAck(&code));
    EXPECT_EQ(code, 2600);
    EXPECT_TRUE(zel::readTimedOut);
}

TEST(Readers, AGonePrinterFailsAtOnce) {
    // With a 60-second timeout, finishing within 5 seconds and leaving readTimedOut false shows
    // that an unplugged link fails without waiting for the timeout.
    setenv("ZELUSB_IO_TIMEOUT_MS", "60000", 1);
    FakeLink link;
    link.unplug();
    unsigned short code = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link.reader().readStatus(&code));
    EXPECT_EQ(code, 2600);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(zel::readTimedOut);
}

// One raw data block and whether readDataBlock should check the count in its two-byte header
// against the bytes that follow.
struct BlockCase {
    std::string name;
    Bytes block;
    bool verify;
    unsigned short code;
    Bytes data;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class DataBlocks : public ::testing::TestWithParam<BlockCase> {};

// In the cases below the count sits in the second header byte; a disagreeing count gives code 2600
// only when verify is set, and the data after the header is handed over either way.
TEST_P(DataBlocks, HandOverTheDataAfterTheTwoByteHeader) {
    const BlockCase& c = GetParam();
    FakeLink link;
    link.answer(c.block);
    std::uint8_t out[512];
    std::uint32_t copied = 0;
    unsigned short code = 0xFFFF;
    // Every block case expects true, including a disagreeing count and a block too short to hold
    // any data.
    EXPECT_TRUE(link.reader().readDataBlock(out, sizeof out, &copied, c.verify, &code));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Bytes(out, out + copied), c.data);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, DataBlocks,
    ::testing::Values(BlockCase{"Counted", {0, 3, 'a', 'b', 'c'}, true, 0, {'a', 'b', 'c'}},
                      BlockCase{"CountDisagrees", {0, 5, 'a', 'b', 'c'}, true, 2600, {'a', 'b', 'c'}},
                      BlockCase{"CountNotChecked", {0, 5, 'a', 'b', 'c'}, false, 0, {'a', 'b', 'c'}},
                      BlockCase{"TooShortForData", {0}, false, 0, {}}),
    [](const auto& test) { return test.param.name; });

} // namespace
