// zelusb_getPrinterInfo and zelusb_setPrinterInfo against an emulated printer:
// the commands sent, the bytes returned and the lengths reported.
#include <array>
#include <cstring>

#include "information_fixture.h"
#include "zelusb/usb_ids.h"

namespace {

using namespace zel::test;
using Info = PrinterFixture;

// With a null buffer, tag 3 reports its 153-byte size after one status query and sends no
// firmware-information commands; the loop below then checks the size of every known tag the same
// way.
TEST_F(Info, ANullBufferAsksForTheSizeAfterTheStatusQuery) {
    const std::size_t m = mark();
    unsigned length = 0;
    EXPECT_EQ(getInfo(3, nullptr, &length), 1);
    EXPECT_EQ(length, 153u);
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus}));

    // Each pair is a tag and the length a null-buffer call must report for it; length is reset to
    // 0 before each call, so a length the library left untouched would read 0 and fail.
    const std::pair<unsigned short, unsigned> sizes[] = {{0, 103}, {2, 23},  {4, 32},  {5, 40},  {7, 2},
                                                          {8, 1},   {16, 18}, {26, 8},  {30, 1},  {31, 1},
                                                          {40, 10}, {50, 61}, {60, 6},  {65, 1},  {70, 1},
                                                          {75, 1},  {200, 4}, {217, 4}, {400, 44}, {999, 8}};
    for (auto [tag, size] : sizes) {
        length = 0;
        EXPECT_EQ(getInfo(tag, nullptr, &length), 1) << tag;
        EXPECT_EQ(length, size) << tag;
    }
}

// Tags outside the size table return flag 0 and overwrite the caller's length of 50 with 0, so the
// caller cannot mistake a stale length for a size.
TEST_F(Info, AnUnknownTagFailsWithLengthZero) {
    for (unsigned short tag : {1, 6, 100, 218, 998}) {
        unsigned length = 50;
        EXPECT_EQ(getInfo(tag, nullptr, &length), 0) << tag;
        EXPECT_EQ(length, 0u) << tag;
    }
}

TEST_F(Info, UsbInformationIsFixed) {
    const std::size_t m = mark();
    const auto r = info(2, 40);  // more room than the tag's 23 bytes
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.length, 23u);
    // The expected buffer has 23 zeroed bytes, vendor and product ids little-endian in bytes 0-3
    // and the model name from byte 4; bytes 23-39 keep the 0xA5 filler, which proves exactly 23
    // bytes were written into the 40 offered.
    std::vector<std::uint8_t> expected(40, 0xA5);
    std::fill_n(expected.begin(), 23, 0);
    expected[0] = ZELUSB_VENDOR_ID & 0xFF, expected[1] = ZELUSB_VENDOR_ID >> 8;
    expected[2] = ZELUSB_PRODUCT_ID2 & 0xFF, expected[3] = ZELUSB_PRODUCT_ID2 >> 8;
    std::memcpy(expected.data() + 4, "ZEL-M5", 6);
    EXPECT_EQ(r.bytes, expected);
    // Tag 2 costs only the status query because its bytes are fixed, and two reads in a row return
    // identical bytes.
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus}));
    EXPECT_EQ(info(2, 23).bytes, info(2, 23).bytes);
}

TEST_F(Info, FirmwareRecordsFollowTheStatusQueryTwice) {
    const std::size_t m = mark();
    const auto r = info(3, 200);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.length, 153u);
    // There are two status queries and then three firmware-information commands; each command has
    // one answer, so answers[2 + k] below is the answer to record k.
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kGetStatus, kGetFirmwareInformation,
                                                      kGetFirmwareInformation, kGetFirmwareInformation}));
    EXPECT_EQ(r.bytes[0], 3);
    const auto answers = answersSince(m);
    ASSERT_EQ(answers.size(), 5u);
    // Each 38-byte record is copied from bytes 10-47 of its answer to offset 1 + 38k: record 0
    // fills 1-38, record 1 fills 39-76 and record 2 fills 77-114, so bytes 115-152 stay zero; byte
    // 0 holds the record count 3.
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(std::equal(answers[2 + k].bytes.begin() + 10, answers[2 + k].bytes.begin() + 48,
                               r.bytes.begin() + 1 + 38 * k))
            << "record " << k + 1;
    EXPECT_EQ(std::memcmp(r.bytes.data() + 1, "USBCTL", 6), 0);
    for (std::size_t i = 115; i < 153; ++i) EXPECT_EQ(r.bytes[i], 0) << i;
}

TEST_F(Info, AFirmwareRecordFailingPartWayKeepsTheFirstButFails) {
    ctl({"after", "3", "errorclass", "1", "0x03"});  // statuses and record 1 pass
    const auto r = info(3, 153);
    // On a failure part-way through, the flag and length report failure but the bytes already
    // written remain: the count, record 1, and a zero at byte 39 in place of the 0xA5 filler.
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(r.length, 0u);
    EXPECT_EQ(r.bytes[0], 3);
    EXPECT_EQ(std::memcmp(r.bytes.data() + 1, "USBCTL", 6), 0);
    EXPECT_EQ(r.bytes[39], 0);  // record 2 never came
}

TEST_F(Info, FirmwareRecordsAreNotReadWhileTheFirmwareIsRewritten) {
    ctl({"status", "0x35"});  // 2105 does not stop the first status query, the second one does
    const std::size_t m = mark();
    const auto r = info(3, 153);
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(r.length, 0u);
    // The library stops after the second status query and reads no firmware records.
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kGetStatus}));
}

TEST_F(Info, ErrorLogOfManyEntriesReturnsTen) {
    ctl({"errorlog", "clear"});
    ctl({"errorlog", "add", "6", "8", "25"});
    const std::size_t m = mark();
    const auto r = info(50, 61);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.length, 61u);
    EXPECT_EQ(r.bytes[0], 10);
    std::vector<Command> expected{kGetStatus};
    // One status query, then eleven error-log commands for 25 stored entries; only ten 6-byte
    // entries fit in bytes 1-60, after the count byte.
    expected.insert(expected.end(), 11, kGetErrorLog);
    EXPECT_EQ(commandsSince(m), expected);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(r.bytes[1 + 6 * i], 6) << i;
        EXPECT_EQ(r.bytes[2 + 6 * i], 8) << i;
    }
}

TEST_F(Info, ErrorLogOfThreeEntriesLeavesTheRestZero) {
    const std::size_t m = mark();
    const auto r = info(50, 61);  // a fresh printer holds 3 entries
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.bytes[0], 10);
    // The status query and one error-log command are followed by one command per stored entry.
    // Byte 0 still reads 10 even though only 3 entries exist.
    EXPECT_EQ(commandsSince(m).size(), 1u + 1u + 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NE(r.bytes[1 + 6 * i], 0) << i;
    for (std::size_t i = 1 + 6 * 3; i < 61; ++i) EXPECT_EQ(r.bytes[i], 0) << i;
    const auto sent = sentSince(m);
    // In each entry request, byte 4 is the first payload byte after the 4-byte header, and it
    // carries the entry's index, counted from 0.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(sent[2 + i].bytes[4], i) << "entry number";
}

TEST_F(Info, CountersWithoutRoomForTheExtensionSkipIt) {
    const std::size_t m = mark();
    const auto r = info(4, 20);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.length, 20u);
    // With room for only 20 bytes, the extension-counter command is never sent, and the returned
    // length is the room offered.
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kGetStatus}));
    EXPECT_EQ(u32At(r.bytes, 0), 1200u);  // the emulator's first counter
}

TEST_F(Info, CountersWithTheExtension) {
    const std::size_t m = mark();
    const auto four = info(4, 32);
    const auto five = info(5, 64);
    EXPECT_EQ(four.length, 32u);
    EXPECT_EQ(five.length, 40u);
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kGetStatus, kGetExtensionCounter, kGetStatus,
                                                      kGetStatus, kGetExtensionCounter}));
    // Extension counters 10, 1200, 1150, 0, 1200, 2990400: bytes 4-7, 16-19, 20-23.
    EXPECT_EQ(u32At(four.bytes, 28), 1200u);
    EXPECT_EQ(u32At(five.bytes, 28), 1200u);
    EXPECT_EQ(u32At(five.bytes, 32), 1200u);
    EXPECT_EQ(u32At(five.bytes, 36), 2990400u);
    EXPECT_TRUE(std::equal(four.bytes.begin(), four.bytes.begin() + 28, five.bytes.begin()));
}

TEST_F(Info, DiagnosisWhileBusyIsTenZeroBytes) {
    ctl({"busy", "on"});
    const std::size_t m = mark();
    const auto r = info(40, 16);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.length, 16u);  // left as it came
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.bytes[i], 0) << i;
    // While the printer is busy, no self-diagnosis command is sent; ten zero bytes stand in for
    // the results and the flag is still 1.
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus}));
}

TEST_F(Info, DiagnosisRunsThreeTests) {
    ctl({"set", "diag-time", "0"});
    const std::size_t m = mark();
    const auto r = info(40, 2);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.length, 2u);
    // Only two bytes fit, yet all three tests run. Results go to bytes 0, 1 and 2 in test order,
    // so only the first two are returned here.
    EXPECT_EQ(r.bytes, (std::vector<std::uint8_t>{0x63, 0x64}));
    const auto sent = sentSince(m);
    ASSERT_EQ(sent.size(), 4u);
    const std::uint8_t tests[] = {3, 4, 9};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent[1 + i].bytes, (std::vector<std::uint8_t>{0x01, 0xC0, 3, 0, 6, tests[i], 0})) << i;
}

TEST_F(Info, ADiagnosisThatFailsLeavesItsByteZero) {
    ctl({"set", "diag-time", "0"});
    ctl({"after", "2", "errorclass", "1", "0x03"});  // the status query and test 1 pass
    const auto r = info(40, 10);
    EXPECT_EQ(r.flag, 1);  // the last test answered
    EXPECT_EQ(r.bytes[0], 0x63);
    EXPECT_EQ(r.bytes[1], 0);
    // Test 2 fails and leaves byte 1 zero, but test 3 still runs and writes byte 2; the flag
    // follows the last test's answer.
    EXPECT_EQ(r.bytes[2], 0x69);
}

TEST_F(Info, ParameterTags) {
    const std::pair<unsigned short, std::uint8_t> tags[] = {{200, 17},  {204, 129}, {210, 241}, {212, 243},
                                                            {213, 244}, {214, 132}, {217, 20}};
    for (auto [tag, parameter] : tags) {
        const std::size_t m = mark();
        const auto r = info(tag, 8);
        EXPECT_EQ(r.flag, 1) << tag;
        EXPECT_EQ(r.length, 4u) << tag;
        EXPECT_EQ(u32At(r.bytes, 0), parameter) << tag;  // the emulator's parameter p holds p
        const auto sent = sentSince(m);
        ASSERT_EQ(sent.size(), 2u);
        // A sent command is laid out as number, class, a 16-bit little-endian payload length and
        // the payload; here the payload is the one-byte parameter number, after a single status
        // query.
        EXPECT_EQ(sent[1].bytes, (std::vector<std::uint8_t>{0x05, 0x00, 1, 0, parameter})) << tag;
    }
}

TEST_F(Info, ByteParameterTagsCopyWhatArrivedAndKeepTheLength) {
    const auto r = info(30, 3);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.length, 3u);
    // Tag 30 fetches parameter 80. The reported length stays the 3 bytes offered, even though the
    // value is written into byte 0 with zeros after it.
    EXPECT_EQ(r.bytes, (std::vector<std::uint8_t>{80, 0, 0}));
    const auto wide = info(65, 12);
    EXPECT_EQ(wide.length, 12u);
    EXPECT_EQ(u32At(wide.bytes, 0), 63u);
    // A 12-byte buffer is reported as 12 bytes long, but only the 4 received bytes are copied; the
    // rest keeps the filler.
    EXPECT_EQ(wide.bytes[4], 0xA5);  // only the 4 bytes received were copied
}

TEST_F(Info, StatusAnswerTags) {
    ctl({"set", "byte70", "0x5A"});
    ctl({"set", "byte76", "0x3C"});
    ctl({"mode", "0x92"});
    // Tag 31 returns status byte 76 and tag 60 returns byte 70 followed by five zeros, so each tag
    // reads a fixed place in the status answer.
    EXPECT_EQ(info(31, 1).bytes, (std::vector<std::uint8_t>{0x3C}));
    EXPECT_EQ(info(60, 6).bytes, (std::vector<std::uint8_t>{0x5A, 0, 0, 0, 0, 0}));
    EXPECT_EQ(info(8, 1).bytes, (std::vector<std::uint8_t>{0x22}));
    EXPECT_EQ(info(7, 2).bytes, (std::vector<std::uint8_t>{0, 0}));
    ctl({"error", "6", "4"});
    // Tag 7 is zero until an error is set, then carries the error's two numbers in the order they
    // were given.
    EXPECT_EQ(info(7, 2).bytes, (std::vector<std::uint8_t>{6, 4}));
}

TEST_F(Info, PrintJobRecordsCarryTheDeviceIndex) {
    ctl({"job", "5", "1"});
    const auto r = info(16, 18);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.length, 18u);
    EXPECT_EQ(r.bytes[0], 5);
    EXPECT_EQ(r.bytes[1], 0);  // device index 0
    EXPECT_NE(r.bytes[8], 0);  // its state byte
    EXPECT_EQ(r.bytes[10], 0);
}

TEST_F(Info, SerialNumberOfTheListingAndOfThePrinter) {
    const std::string listed = sim->serial(0);
    std::array<std::uint8_t, 8> fresh;
    std::memcpy(fresh.data(), "NEWSER01", 8);
    const std::size_t m = mark();
    EXPECT_EQ(set(26, fresh), (std::pair<int, unsigned short>{1, 0}));
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kSetSerial}));
    const auto stored = info(26, 8);
    // Writing tag 26 sends only the set-serial command. Reading tag 26 back gives the first 8
    // characters of the serial from the device listing, while tag 999 asks the printer and sees
    // the new value.
    EXPECT_EQ(std::string(stored.bytes.begin(), stored.bytes.end()), listed.substr(0, 8));
    const auto printer = info(999, 8);
    EXPECT_EQ(std::string(printer.bytes.begin(), printer.bytes.end()), "NEWSER01");
}

TEST_F(Info, MediaListReportsPanelHeights) {
    const auto r = info(0, 103);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.length, 103u);
    EXPECT_EQ(r.bytes[2], 6);  // the emulator's default list
    const std::uint16_t heights[] = {1240, 2492, 1236, 1536, 1836, 1236};
    // The list begins with a count at byte 2 and then 10-byte entries from byte 3; each height is
    // little-endian at entry bytes 3-4. For example, entry 1's height is at bytes 16-17.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.bytes[3 + 10 * i + 3] | r.bytes[3 + 10 * i + 4] << 8, heights[i]) << i;
}

TEST_F(Info, TheStatusQueryDecidesWhetherATagIsRead) {
    ctl({"drop", "1"});
    setenv("ZELUSB_IO_TIMEOUT_MS", "300", 1);
    unsigned length = 50;
    std::uint8_t buffer[50];
    // With the first answer dropped and a 300 ms limit, the status query fails, so even tag 2,
    // whose bytes are fixed, returns flag 0 and length 0.
    EXPECT_EQ(getInfo(2, buffer, &length), 0);
    EXPECT_EQ(length, 0u);
    unsetenv("ZELUSB_IO_TIMEOUT_MS");
}

// --- writing

TEST_F(Info, StoredSettingsSendNothing) {
    const std::size_t m = mark();
    EXPECT_EQ(set(20, std::uint16_t{7}), (std::pair<int, unsigned short>{1, 0}));
    EXPECT_EQ(set(21, std::uint8_t{1}), (std::pair<int, unsigned short>{1, 0}));
    EXPECT_EQ(set(23, std::uint8_t{9}), (std::pair<int, unsigned short>{1, 0}));
    EXPECT_EQ(set(29, std::uint8_t{1}), (std::pair<int, unsigned short>{1, 0}));
    EXPECT_EQ(set(99, std::uint8_t{1}), (std::pair<int, unsigned short>{1, 0}));
    // These tags are accepted with code 0 without a single transfer.
    EXPECT_TRUE(commandsSince(m).empty());
}

TEST_F(Info, RefusedValuesSendNothing) {
    const std::size_t m = mark();
    EXPECT_EQ(set(301, std::uint16_t{2}), (std::pair<int, unsigned short>{0, ZELUSB_E_PARAMETER}));
    std::array<std::uint8_t, 8> serial{};
    EXPECT_EQ(set(26, serial, 7), (std::pair<int, unsigned short>{0, ZELUSB_E_PARAMETER}));
    EXPECT_EQ(set(27, std::uint8_t{1}), (std::pair<int, unsigned short>{0, ZELUSB_E_PARAMETER}));
    unsigned length = 8;
    unsigned short code = 0;
    EXPECT_EQ(setInfo(30, nullptr, &length, &code), 0);
    EXPECT_EQ(code, ZELUSB_E_PARAMETER);
    // Every refusal (button value 2, a 7-byte serial, tag 27, a null value) gives
    // ZELUSB_E_PARAMETER before anything is sent.
    EXPECT_TRUE(commandsSince(m).empty());
}

TEST_F(Info, ParametersAreWrittenWidened) {
    struct Case {
        unsigned short tag;
        std::vector<std::uint8_t> value;  // as the caller passes it
        std::vector<std::uint8_t> sent;   // parameter number and 32 bits
    };
    const Case cases[] = {
        {30, {0xF0}, {80, 0xF0, 0, 0, 0}},
        {75, {0x01}, {84, 0x01, 0, 0, 0}},
        {201, {0x34, 0x12}, {65, 0x34, 0x12, 0, 0}},
        {204, {0xFE}, {129, 0xFE, 0xFF, 0xFF, 0xFF}},
        {206, {0x7F}, {131, 0x7F, 0, 0, 0}},
        {213, {1, 2, 3, 4}, {244, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const std::size_t m = mark();
        unsigned length = 0;
        unsigned short code = 0xFFFF;
        // The length passed is 0 and the call still succeeds, so each tag's width comes from the
        // tag itself.
        EXPECT_EQ(setInfo(c.tag, c.value.data(), &length, &code), 1) << c.tag;
        EXPECT_EQ(code, 0) << c.tag;
        const auto sent = sentSince(m);
        ASSERT_EQ(sent.size(), 1u) << c.tag;
        ASSERT_GE(sent[0].bytes.size(), 4u);
        // From byte 4 onward the command carries the parameter number and then a 32-bit
        // little-endian value. Tag 204's 0xFE is sign-extended to FE FF FF FF, while tags 30 and
        // 206 are zero-extended and tag 201 takes two bytes.
        EXPECT_EQ(std::vector<std::uint8_t>(sent[0].bytes.begin() + 4, sent[0].bytes.end()), c.sent) << c.tag;
    }
    // Reading tag 204 back returns the widened value.
    EXPECT_EQ(u32At(info(204, 4).bytes, 0), 0xFFFFFFFEu);  // the printer kept it
}

TEST_F(Info, OperationButton) {
    const std::size_t m = mark();
    EXPECT_EQ(set(301, std::uint16_t{1}), (std::pair<int, unsigned short>{1, 0}));
    const auto sent = sentSince(m);
    ASSERT_EQ(sent.size(), 1u);
    // Button value 1 becomes a single class 0x40, number 0x06 command with a one-byte payload, and
    // no status query is sent.
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t>{0x06, 0x40, 1, 0, 1}));
}

TEST_F(Info, AnErrorAnswerGivesItsCode) {
    ctl({"errorclass", "1", "0x01"});
    EXPECT_EQ(set(30, std::uint8_t{1}), (std::pair<int, unsigned short>{0, ZELUSB_E_PARAMETER}));
    ctl({"errorclass", "1", "0x03"});
    // An error answer of 0x01 maps to ZELUSB_E_PARAMETER and one of 0x03 maps to ZELUSB_E_USB.
    EXPECT_EQ(set(30, std::uint8_t{1}), (std::pair<int, unsigned short>{0, ZELUSB_E_USB}));
}

struct MediaRequest {
    std::uint8_t code;
    std::uint16_t width, height;
    std::uint8_t layout;
};

// The request packs the code at byte 0, the width at 1-2 and the height at 3-4, both
// little-endian, and the layout at byte 6; bytes 5 and 7-9 stay zero.
std::array<std::uint8_t, 10> requestBytes(const MediaRequest& m) {
    std::array<std::uint8_t, 10> r{};
    r[0] = m.code;
    r[1] = m.width & 0xFF, r[2] = m.width >> 8;
    r[3] = m.height & 0xFF, r[4] = m.height >> 8;
    r[6] = m.layout;
    return r;
}

TEST_F(Info, PageFormatSelection) {
    const std::size_t m = mark();
    EXPECT_EQ(set(0, requestBytes({0x40, 1844, 1236, 3})), (std::pair<int, unsigned short>{1, 0}));
    // A format selection costs one status query and one media query.
    EXPECT_EQ(commandsSince(m), (std::vector<Command>{kGetStatus, kGetMedia}));
    // The printer's height of a panel medium is not what the list offers.
    EXPECT_EQ(set(0, requestBytes({0x30, 1844, 2494, 2})), (std::pair<int, unsigned short>{0, ZELUSB_E_PAPER_SIZE}));
    EXPECT_EQ(set(0, requestBytes({0x30, 1844, 1236, 2})), (std::pair<int, unsigned short>{1, 0}));
    EXPECT_EQ(set(0, requestBytes({'B', 1844, 2492, 0})), (std::pair<int, unsigned short>{1, 0}));
    const std::size_t m2 = mark();
    // A 9-byte request is refused before any command is sent.
    EXPECT_EQ(set(0, requestBytes({'B', 1844, 2492, 0}), 9), (std::pair<int, unsigned short>{0, ZELUSB_E_PARAMETER}));
    EXPECT_TRUE(commandsSince(m2).empty());
}

} // namespace
