// The test-command exports against an emulated printer: the one packet each
// sends (from the traffic log) and the answer reader behind its result.
#include <cstdint>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "information_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class TestCommands : public zel::test::QuickPrinterFixture {
public:
    template <class F>
    F* fn(const char* name) {
        return libs->fn<F>(name);
    }
};

struct Case {
    std::string name;
    std::function<int(TestCommands&, unsigned short*)> call;
    Bytes packet;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

#define ZEL_CALL(export_name, ...)                                                                   \
    [](TestCommands& fixture, unsigned short* r) {                                                   \
        return fixture.fn<decltype(zelusb_##export_name)>("zelusb_" #export_name)(__VA_ARGS__ __VA_OPT__(, ) r); \
    }

const Bytes kSerialText{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
const Bytes kLaminateText{'L', 'A', 'M'};

Bytes laminateStringPacket() {
    Bytes p{0x08, 0x40, 28, 0, 1, 2, 0, 3, 0, 4, 5, 3, 'L', 'A', 'M'};
    p.resize(32, 0);
    return p;
}

class EachTestCommand : public TestCommands, public ::testing::WithParamInterface<Case> {};

// Each sends its one packet and, reading the answer directly, succeeds with 0
// whatever the answer says (a cancel of an unknown print ID is refused).
TEST_P(EachTestCommand, SendsItsPacketAndReadsOneAnswer) {
    ASSERT_EQ(sim->ctl(0, {"set", "data-timeout", "300"}), 0);
    unsigned short code = 0xFFFF;
    EXPECT_EQ(GetParam().call(*this, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(sent(), std::vector<Bytes>{GetParam().packet});
    sim->ctl(0, {"abort"});  // a download or update command left the printer waiting for data
    EXPECT_EQ(statusCode(), 0);  // what follows is in step
}

INSTANTIATE_TEST_SUITE_P(
    Packets, EachTestCommand,
    ::testing::Values(
        Case{"FlashLed", ZEL_CALL(CommandTest1), {0x03, 0x40, 0, 0}},
        Case{"CancelPrintJob", ZEL_CALL(CommandTest2, 9), {0x02, 0x40, 1, 0, 9}},
        Case{"Reset", ZEL_CALL(CommandTest3, 4, 1), {0x04, 0x40, 2, 0, 4, 1}},
        Case{"ReadToneCurve", ZEL_CALL(CommandTest4, 0x0101, 0x0201), {0x05, 0x40, 2, 0, 1, 1}},
        Case{"OperationButton", ZEL_CALL(CommandTest5, 1), {0x06, 0x40, 1, 0, 1}},
        Case{"GetStatus", ZEL_CALL(CommandTest6), {0x01, 0x00, 0, 0}},
        Case{"GetMediaInformation", ZEL_CALL(CommandTest7), {0x02, 0x00, 0, 0}},
        Case{"SelfDiagnosis", ZEL_CALL(CommandTest9, 1, 5, 6), {0x01, 0xC0, 3, 0, 1, 5, 6}},
        Case{"SelfDiagnosisResult", ZEL_CALL(CommandTest10), {0x02, 0xC0, 0, 0}},
        Case{"FirmwareInformation", ZEL_CALL(CommandTest11, 2), {0x03, 0xC0, 1, 0, 2}},
        Case{"FirmwareDownloadWithoutData", ZEL_CALL(CommandTest14, 1, 0x4000, 0x1234),
             {0x01, 0x80, 5, 0, 1, 0x00, 0x40, 0x34, 0x12}},
        Case{"ShortPrint", ZEL_CALL(CommandTest16, 0x0107, 0x0203, 0x0405, 0x0607, 8),
             {0x01, 0x40, 18, 0, 7, 3, 2, 5, 4, 7, 6, 8, 0, 0}},
        Case{"UpdateWithoutData", ZEL_CALL(CommandTest17, 5, 1, 77, 0x01020304),
             {0x04, 0xC0, 10, 0, 5, 1, 0, 0, 0, 0, 4, 3, 2, 1}},
        Case{"GetSerialNumber", ZEL_CALL(CommandTest18), {0x06, 0x00, 0, 0}},
        Case{"SetSerialNumber", ZEL_CALL(CommandTest19, kSerialText.data(), 8),
             {0x09, 0xC0, 8, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}},
        Case{"GetParameter", ZEL_CALL(CommandTest20, 17), {0x05, 0x00, 1, 0, 17}},
        Case{"SetParameter", ZEL_CALL(CommandTest21, 17, 1000), {0x07, 0x40, 5, 0, 17, 0xE8, 0x03, 0, 0}},
        Case{"GetErrorLogEntry0", ZEL_CALL(CommandTest22), {0x04, 0x00, 2, 0, 0, 0}},
        Case{"ResetErrorLog", ZEL_CALL(CommandTest23), {0x08, 0xC0, 0, 0}},
        Case{"SetLaminateString", ZEL_CALL(CommandTest31, 1, 2, 3, 4, 5, 3, kLaminateText.data()),
             laminateStringPacket()},
        Case{"GetPrinterIdStatus", ZEL_CALL(CommandTest33, 0), {0x07, 0x00, 1, 0, 0}}),
    [](const auto& test) { return test.param.name; });

TEST_F(TestCommands, DirectReadsDoNotInterpretTheAnswer) {
    ASSERT_EQ(sim->ctl(0, {"errorclass", "1", "0x01"}), 0);
    unsigned short code = 0xFFFF;
    EXPECT_EQ(fn<decltype(zelusb_CommandTest6)>("zelusb_CommandTest6")(&code), 1);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(sim->ctl(0, {"drop", "1"}), 0);
    EXPECT_EQ(fn<decltype(zelusb_CommandTest6)>("zelusb_CommandTest6")(&code), 0);
    EXPECT_EQ(code, 2600);
}

TEST_F(TestCommands, TheTwoDecodingTestCommandsReportTheAnswersCode) {
    unsigned short code = 0;
    ASSERT_EQ(sim->ctl(0, {"errorclass", "1", "0x01"}), 0);
    EXPECT_EQ(fn<decltype(zelusb_CommandTest31)>("zelusb_CommandTest31")(1, 2, 3, 4, 5, 0, nullptr, &code), 0);
    EXPECT_EQ(code, 1006);
    ASSERT_EQ(sim->ctl(0, {"errorclass", "1", "0x11", "6", "4"}), 0);
    EXPECT_EQ(fn<decltype(zelusb_CommandTest33)>("zelusb_CommandTest33")(5, &code), 0);
    EXPECT_EQ(code, 2306);
    ASSERT_EQ(sim->ctl(0, {"payload", "1", "600"}), 0);  // an oversized answer
    EXPECT_EQ(fn<decltype(zelusb_CommandTest33)>("zelusb_CommandTest33")(5, &code), 1);
    EXPECT_EQ(code, 2600);
}

TEST_F(TestCommands, UndefinedCommandProbeReadsAStatus) {
    unsigned short code = 0xFFFF;
    EXPECT_EQ(fn<decltype(zelusb_undefine_command)>("zelusb_undefine_command")(&code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x03, 0x00, 'Z', 'E', 'L', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
    ASSERT_EQ(sim->ctl(0, {"status", "0x32"}), 0);
    EXPECT_EQ(fn<decltype(zelusb_undefine_command)>("zelusb_undefine_command")(&code), 0);
    EXPECT_EQ(code, 2102);
}

// Without the printer lock a test command leaves answers it does not wait
// for in place: a late answer is taken as its own, and its own answer is
// discarded by the next locked exchange, which stays in step.
TEST_F(TestCommands, ALateAnswerIsTakenAndTheNextLockedExchangeStaysInStep) {
    ASSERT_EQ(sim->ctl(0, {"delay", "1", "800"}), 0);
    EXPECT_EQ(statusCode(), 2600);  // gave up before the answer came
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    unsigned short code = 0xFFFF;
    EXPECT_EQ(fn<decltype(zelusb_CommandTest1)>("zelusb_CommandTest1")(&code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(statusCode(), 0);
}

} // namespace
