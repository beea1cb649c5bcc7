// Answer faults injected through the in-process API: late, missing, wrongly
// sized and error answers, each used up by one answer.
#include "tests/zelsim_model/model_test_support.h"

#include <gtest/gtest.h>

namespace zelsim::test {
namespace {

const Bytes kGetStatus{0x01, 0x00, 0x00, 0x00};
const Bytes kFlashLed{0x03, 0x40, 0x00, 0x00};
const Bytes kSetParameter17To5{0x07, 0x40, 0x05, 0x00, 0x11, 0x05, 0x00, 0x00, 0x00};
const Bytes kGetParameter17{0x05, 0x00, 0x01, 0x00, 0x11};

class AnswerFault : public ::testing::Test {
protected:
    std::vector<Reply> transfer(const Bytes& bytes) { return model.onTransfer(0, 1, bytes.data(), bytes.size()); }
    ManualClock clock;
    PrinterModel model{ModelOptions{}, clock.function()};
};

TEST_F(AnswerFault, DelayAppliesToTheNextAnswers) {
    model.delayAnswers(0, 2, 700);
    EXPECT_EQ(transfer(kGetStatus).at(0).delayMs, 700u);
    const auto curve = transfer({0x05, 0x40, 0x02, 0x00, 0x01, 0x01});
    ASSERT_EQ(curve.size(), 8u);
    EXPECT_EQ(curve[0].delayMs, 700u);  // the answer is late, its data blocks follow it
    EXPECT_EQ(curve[1].delayMs, 0u);
    EXPECT_EQ(transfer(kGetStatus).at(0).delayMs, 0u);
}

TEST_F(AnswerFault, DroppedAnswerStillCarriesOutTheCommand) {
    model.dropAnswers(0, 1);
    EXPECT_TRUE(transfer(kSetParameter17To5).empty());
    EXPECT_EQ(send(model, kGetParameter17), std::vector<Bytes>{ok({5, 0, 0, 0})});
}

TEST_F(AnswerFault, WrongLengthAddsOrRemovesBytes) {
    model.badLengthAnswers(0, 1, 1);
    EXPECT_EQ(send(model, kFlashLed), std::vector<Bytes>{(Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
    model.badLengthAnswers(0, 1, -3);
    EXPECT_EQ(send(model, kFlashLed), std::vector<Bytes>{(Bytes{1, 0, 0, 0, 0, 0, 0})});
    model.badLengthAnswers(0, 1, -100);
    EXPECT_EQ(send(model, kFlashLed), std::vector<Bytes>{(Bytes{1})});
    EXPECT_EQ(send(model, kFlashLed), std::vector<Bytes>{ok()});
}

TEST_F(AnswerFault, ErrorAnswerReplacesTheCommand) {
    model.errorAnswers(0, 1, 0x35);
    EXPECT_EQ(send(model, kSetParameter17To5), std::vector<Bytes>{(Bytes{2, 0x35, 0, 0, 0, 0, 0, 0, 0, 0})});
    EXPECT_EQ(send(model, kGetParameter17), std::vector<Bytes>{ok({0x11, 0, 0, 0})});
    model.errorAnswers(0, 2, 0x11, 6, 8);
    EXPECT_EQ(send(model, kGetStatus), std::vector<Bytes>{(Bytes{2, 0x11, 6, 8, 0, 0, 0, 0, 0, 0})});
    EXPECT_EQ(send(model, kGetStatus), std::vector<Bytes>{(Bytes{2, 0x11, 6, 8, 0, 0, 0, 0, 0, 0})});
    EXPECT_EQ(send(model, kGetStatus).at(0)[0], 1);
}

TEST_F(AnswerFault, DataPhasesDoNotUseUpFaults) {
    ModelOptions options;
    options.printer.media.push_back({'T', 2, 1, 0});
    PrinterModel small(options, clock.function());
    const Bytes print = concat({{0x01, 0x40, 0x12, 0x00, 1, 1, 0}, u16le(2), u16le(1), Bytes(11, 0)});
    ASSERT_EQ(send(small, print).size(), 1u);
    small.delayAnswers(0, 1, 50);
    EXPECT_TRUE(small.onTransfer(0, 1, Bytes(6, 0).data(), 6).empty());
    EXPECT_EQ(small.onTransfer(0, 1, kGetStatus.data(), kGetStatus.size()).at(0).delayMs, 50u);
}

TEST_F(AnswerFault, ClearForgetsPendingFaults) {
    model.delayAnswers(0, 5, 100);
    model.dropAnswers(0, 5);
    model.badLengthAnswers(0, 5, 2);
    model.errorAnswers(0, 5, 0x21);
    EXPECT_TRUE(model.state(0).faults.any());
    model.clearFaults(0);
    const auto replies = transfer(kGetStatus);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].delayMs, 0u);
    EXPECT_EQ(replies[0].bytes.size(), 80u);
}

} // namespace
} // namespace zelsim::test
