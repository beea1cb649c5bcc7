// Answer faults injected through the in-process API: late, missing, wrongly
// sized and error answers, each used up by one answer.
#include "tests/zelsim_model/model_test_support.h"

#include "emulator/model/state_report.h"

#include <gtest/gtest.h>

namespace zelsim::test {
namespace {

// In each frame, bytes 2 and 3 are the payload length, low byte first. kSetParameter17To5 carries
// 5 payload bytes, parameter 0x11 then the value 5 in four bytes.
const Bytes kGetStatus{0x01, 0x00, 0x00, 0x00};
const Bytes kFlashLed{0x03, 0x40, 0x00, 0x00};
const Bytes kSetParameter17To5{0x07, 0x40, 0x05, 0x00, 0x11, 0x05, 0x00, 0x00, 0x00};
const Bytes kGetParameter17{0x05, 0x00, 0x01, 0x00, 0x11};

// kind picks the fault, count is how many answers it changes, and value is its kind-specific
// amount (milliseconds, byte count, error code or length delta). skip is how many answers it lets
// pass first.
AnswerFault fault(FaultKind kind, unsigned count, int value = 0, unsigned skip = 0) {
    AnswerFault f;
    f.kind = kind;
    f.count = count;
    f.value = value;
    f.skip = skip;
    return f;
}

class AnswerFaultTest : public ::testing::Test {
protected:
    // Sends on printer 0 and returns the full Reply list with delays and unplug flags, where send
    // is compared as plain byte vectors.
    std::vector<Reply> transfer(const Bytes& bytes) { return model.onTransfer(0, 1, bytes.data(), bytes.size()); }
    ManualClock clock;
    PrinterModel model{ModelOptions{}, clock.function()};
};

TEST_F(AnswerFaultTest, DelayAppliesToTheNextAnswers) {
    // With count 2, the status answer and the curve answer are both late, and the third answer is
    // not.
    model.addFault(0, fault(FaultKind::Delay, 2, 700));
    EXPECT_EQ(transfer(kGetStatus).at(0).delayMs, 700u);
    // This command yields one answer and seven data blocks, eight replies in all. Only the first
    // reply carries the delay.
    const auto curve = transfer({0x05, 0x40, 0x02, 0x00, 0x01, 0x01});
    ASSERT_EQ(curve.size(), 8u);
    EXPECT_EQ(curve[0].delayMs, 700u);  // the answer is late, its data blocks follow it
    EXPECT_EQ(curve[1].delayMs, 0u);
    EXPECT_EQ(transfer(kGetStatus).at(0).delayMs, 0u);
}

TEST_F(AnswerFaultTest, TrickleSpacesTheDataBlocksOfTheNextSizeAnswers) {
    model.addFault(0, fault(FaultKind::Delay, 1, 700));
    // Delay and trickle count separately. The status answer spends the delay but, having no data
    // blocks, leaves the trickle for the curve.
    model.addFault(0, fault(FaultKind::Trickle, 1, 40));
    EXPECT_EQ(transfer(kGetStatus).at(0).delayMs, 700u);  // no data blocks: the trickle waits
    const auto curve = transfer({0x05, 0x40, 0x02, 0x00, 0x01, 0x01});
    ASSERT_EQ(curve.size(), 8u);
    EXPECT_EQ(curve[0].delayMs, 0u);
    for (std::size_t i = 1; i < curve.size(); ++i) EXPECT_EQ(curve[i].delayMs, 40u) << i;
    // The trickle's single use is spent, so the next curve's blocks have no delay.
    EXPECT_EQ(transfer({0x05, 0x40, 0x02, 0x00, 0x01, 0x01}).at(1).delayMs, 0u);
}

TEST_F(AnswerFaultTest, GarbageReplacesTheAnswerAndItsBlocksButTheCommandIsCarriedOut) {
    // The value 12 is the length of the replacement, which consists entirely of kGarbageByte. The
    // command's data blocks vanish as well.
    model.addFault(0, fault(FaultKind::Garbage, 2, 12));
    const auto set = transfer(kSetParameter17To5);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].bytes, Bytes(12, kGarbageByte));
    const auto curve = transfer({0x05, 0x40, 0x02, 0x00, 0x01, 0x01});
    ASSERT_EQ(curve.size(), 1u);  // no data blocks
    EXPECT_EQ(curve[0].bytes, Bytes(12, kGarbageByte));
    // Reading parameter 17 back gives 5, so the set ran despite its garbled answer.
    EXPECT_EQ(send(model, kGetParameter17), std::vector<Bytes>{ok({5, 0, 0, 0})});
}

TEST_F(AnswerFaultTest, UnplugReplacesTheAnswerAfterItsDelay) {
    // Both faults skip one answer, so the status answer passes untouched. Both then hit the set
    // command, whose answer becomes an empty unplug reply that still waits 300 ms.
    model.addFault(0, fault(FaultKind::Unplug, 1, 0, 1));
    model.addFault(0, fault(FaultKind::Delay, 1, 300, 1));
    EXPECT_FALSE(transfer(kGetStatus).at(0).unplug);
    const auto replies = transfer(kSetParameter17To5);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].unplug);
    EXPECT_TRUE(replies[0].bytes.empty());
    EXPECT_EQ(replies[0].delayMs, 300u);
    EXPECT_EQ(send(model, kGetParameter17), std::vector<Bytes>{ok({5, 0, 0, 0})});  // carried out
}

TEST_F(AnswerFaultTest, DroppedAnswerStillCarriesOutTheCommand) {
    model.addFault(0, fault(FaultKind::Drop, 1));
    EXPECT_TRUE(transfer(kSetParameter17To5).empty());
    EXPECT_EQ(send(model, kGetParameter17), std::vector<Bytes>{ok({5, 0, 0, 0})});
}

TEST_F(AnswerFaultTest, WrongLengthAddsOrRemovesBytes) {
    model.addFault(0, fault(FaultKind::BadLength, 1, 1));
    // BadLength changes the real byte count of the 10-byte answer: +1 gives 11 bytes, -3 gives 7,
    // and -100 leaves only the first byte. Each fault is used up, so the fourth flash gets a plain
    // ok.
    EXPECT_EQ(send(model, kFlashLed), std::vector<Bytes>{(Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
    model.addFault(0, fault(FaultKind::BadLength, 1, -3));
    EXPECT_EQ(send(model, kFlashLed), std::vector<Bytes>{(Bytes{1, 0, 0, 0, 0, 0, 0})});
    model.addFault(0, fault(FaultKind::BadLength, 1, -100));
    EXPECT_EQ(send(model, kFlashLed), std::vector<Bytes>{(Bytes{1})});
    EXPECT_EQ(send(model, kFlashLed), std::vector<Bytes>{ok()});
}

TEST_F(AnswerFaultTest, ErrorAnswerReplacesTheCommand) {
    model.addFault(0, fault(FaultKind::ErrorAnswer, 1, 0x35));
    // The error frame is 10 bytes: 2, the code, then zeros. The set is not carried out, so
    // parameter 17 keeps its earlier value.
    EXPECT_EQ(send(model, kSetParameter17To5), std::vector<Bytes>{(Bytes{2, 0x35, 0, 0, 0, 0, 0, 0, 0, 0})});
    EXPECT_EQ(send(model, kGetParameter17), std::vector<Bytes>{ok({0x11, 0, 0, 0})});
    // Brace-initialized to set two extra detail bytes, 6 and 8, which appear at bytes 2 and 3. Two
    // status answers get the error; the third is normal, with byte 0 equal to 1.
    model.addFault(0, {FaultKind::ErrorAnswer, 0, 2, 0x11, 0, 6, 8});
    EXPECT_EQ(send(model, kGetStatus), std::vector<Bytes>{(Bytes{2, 0x11, 6, 8, 0, 0, 0, 0, 0, 0})});
    EXPECT_EQ(send(model, kGetStatus), std::vector<Bytes>{(Bytes{2, 0x11, 6, 8, 0, 0, 0, 0, 0, 0})});
    EXPECT_EQ(send(model, kGetStatus).at(0)[0], 1);
}

TEST_F(AnswerFaultTest, DataPhasesDoNotUseUpFaults) {
    ModelOptions options;
    options.printer.media.push_back({'T', 2, 1, 0});
    PrinterModel small(options, clock.function());
    const Bytes print = concat({{0x01, 0x40, 0x12, 0x00, 1, 1, 0}, u16le(2), u16le(1), Bytes(11, 0)});
    ASSERT_EQ(send(small, print).size(), 1u);
    small.addFault(0, fault(FaultKind::Delay, 1, 50));
    // The print command opens a data phase. These 6 bytes are taken as its data and get no answer,
    // so the delay is still pending for the status command.
    EXPECT_TRUE(small.onTransfer(0, 1, Bytes(6, 0).data(), 6).empty());
    EXPECT_EQ(small.onTransfer(0, 1, kGetStatus.data(), kGetStatus.size()).at(0).delayMs, 50u);
}

TEST_F(AnswerFaultTest, ClearForgetsPendingFaults) {
    // Four kinds are pending, five uses each. After clearFaults, the status answer is immediate
    // and has its normal 80 bytes.
    model.addFault(0, fault(FaultKind::Delay, 5, 100));
    model.addFault(0, fault(FaultKind::Drop, 5));
    model.addFault(0, fault(FaultKind::BadLength, 5, 2));
    model.addFault(0, fault(FaultKind::ErrorAnswer, 5, 0x21));
    EXPECT_TRUE(model.state(0).faults.any());
    model.clearFaults(0);
    const auto replies = transfer(kGetStatus);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].delayMs, 0u);
    EXPECT_EQ(replies[0].bytes.size(), 80u);
}

TEST_F(AnswerFaultTest, AfterLetsTheFirstCommandsPass) {
    // The third exchange of a run of error-log reads fails, the others do not.
    model.addFault(0, fault(FaultKind::Drop, 1, 0, 2));
    const Bytes entry0{0x04, 0x00, 0x02, 0x00, 0x00, 0x00};
    for (int i = 0; i < 2; ++i) EXPECT_EQ(send(model, entry0).size(), 1u) << i;
    EXPECT_TRUE(send(model, entry0).empty());
    EXPECT_EQ(send(model, entry0).size(), 1u);
}

TEST_F(AnswerFaultTest, FaultsAddUpAndEachCountsItsOwnCommands) {
    // The first status has no count field, so the count fault waits, and the drop and the error
    // each skip it. The second status is dropped. The media query is the error's third answer and,
    // having a count field, also spends the count fault. The next media answer is untouched, with
    // 6 at byte 12.
    model.addFault(0, fault(FaultKind::CountField, 1, 20));
    model.addFault(0, fault(FaultKind::Drop, 1, 0, 1));
    model.addFault(0, fault(FaultKind::ErrorAnswer, 1, 0x21, 2));
    EXPECT_EQ(send(model, kGetStatus).at(0).size(), 80u);  // no count field: the count fault waits
    EXPECT_TRUE(send(model, kGetStatus).empty());
    EXPECT_TRUE(model.state(0).faults.any());
    const Bytes media{0x02, 0x00, 0x00, 0x00};
    EXPECT_EQ(send(model, media), std::vector<Bytes>{(Bytes{2, 0x21, 0, 0, 0, 0, 0, 0, 0, 0})});
    EXPECT_FALSE(model.state(0).faults.any());  // the error answer used up the count fault too
    EXPECT_EQ(send(model, media).at(0)[12], 6);
}

// Every command the printer answers, each in a state where it is accepted.
const Bytes kAnswered[] = {
    kGetStatus,
    {0x02, 0x00, 0x00, 0x00},
    {0x04, 0x00, 0x02, 0x00, 0x01, 0x00},
    kGetParameter17,
    {0x06, 0x00, 0x00, 0x00},
    {0x07, 0x00, 0x01, 0x00, 0x05},
    {0x08, 0x00, 0x00, 0x00},
    concat({{0x01, 0x40, 0x12, 0x00, 1, 1, 0}, u16le(1844), u16le(1240), Bytes(11, 0)}),
    {0x02, 0x40, 0x01, 0x00, 0x05},
    kFlashLed,
    {0x04, 0x40, 0x02, 0x00, 0x03, 0x00},
    {0x05, 0x40, 0x02, 0x00, 0x02, 0x01},
    {0x06, 0x40, 0x01, 0x00, 0x00},
    kSetParameter17To5,
    concat({{0x08, 0x40, 0x1C, 0x00, 1, 2, 0, 3, 0, 4, 5, 3}, text("ABC"), Bytes(17, 0)}),
    concat({{0x09, 0x40, 0x49, 0x00, 1}, u16le(500), Bytes(70, 0)}),
    {0x0A, 0x40, 0x01, 0x00, 0x01},
    {0x0D, 0x40, 0x00, 0x00},
    {0x0E, 0x40, 0x00, 0x00},
    concat({{0x0F, 0x40, 0x00, 0x01}, Bytes(256, 0x5A)}),
    {0x11, 0x40, 0x07, 0x00, 0x01, 0x09, 0x07, 0x0E, 0x05, 0x03, 0x10},
    {0x01, 0x80, 0x05, 0x00, 0x01, 0x00, 0x40, 0x10, 0x00},
    {0x01, 0xC0, 0x03, 0x00, 0x06, 0x03, 0x00},
    {0x02, 0xC0, 0x00, 0x00},
    {0x03, 0xC0, 0x01, 0x00, 0x02},
    {0x04, 0xC0, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00},
    {0x08, 0xC0, 0x00, 0x00},
    concat({{0x09, 0xC0, 0x08, 0x00}, text("NEWSER01")}),
    {0x0A, 0xC0, 0x01, 0x00, 0x07},
    {0xFF, 0xC0, 0x02, 0x00, 0x01, 0x02},
    concat({{0x03, 0x00}, text("ZELF"), Bytes(10, 0)}),
};

// The expectation comes from an unfaulted model. The payload after the 10-byte header grows with
// bytes equal to their offset, or shrinks to no less than zero, and bytes 8–9 hold the new length
// low byte first. For example, a 4-byte payload with delta 7 becomes 11 bytes with bytes 4–10 as
// padding.
TEST(AnswerPayloadFault, EveryAnswerGrowsOrShrinksWithItsLengthField) {
    for (const int delta : {7, -1, -300}) {
        for (const Bytes& command : kAnswered) {
            ManualClock clock;
            PrinterModel plain(ModelOptions{}, clock.function());
            PrinterModel faulty(ModelOptions{}, clock.function());
            faulty.addFault(0, fault(FaultKind::Payload, 1, delta));
            std::vector<Bytes> expected = send(plain, command);
            ASSERT_FALSE(expected.empty());
            Bytes& answer = expected[0];
            const std::size_t before = answer.size() - 10;
            // Computed as int so that -300 clamps to an empty payload instead of wrapping around.
            const std::size_t after = static_cast<std::size_t>(std::max(0, static_cast<int>(before) + delta));
            answer.resize(10 + after);
            for (std::size_t i = before; i < after; ++i) answer[10 + i] = static_cast<std::uint8_t>(i);
            answer[8] = static_cast<std::uint8_t>(after);
            answer[9] = static_cast<std::uint8_t>(after >> 8);
            EXPECT_EQ(send(faulty, command), expected) << "delta " << delta << " command " << hexBytes(command);
        }
    }
}

} // namespace
} // namespace zelsim::test
