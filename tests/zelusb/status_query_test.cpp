// The status query and the status check around the printer lock.
#include <gtest/gtest.h>

#include <thread>

#include "fake_link.h"
#include "zelusb.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/operations/status_query.h"
#include "zelusb/session/printer_lock.h"

namespace {

using zel::test::Bytes;
using zel::test::errorAnswer;
using zel::test::normalAnswer;

// Runs against a printer already selected on a fake link; statusAnswer builds a normal answer with
// a 70-byte zero payload and puts the mode under test in byte 6.
class Status : public zel::test::SelectedPrinterTest {
protected:
    Bytes statusAnswer(std::uint8_t mode) {
        Bytes a = normalAnswer(0, Bytes(70, 0));
        a[6] = mode;
        return a;
    }
};

TEST_F(Status, ReadyPrinterAnswersZero) {
    link.answerNextCommand(statusAnswer(0));
    unsigned short code = 0xFFFF;
    EXPECT_TRUE(zel::queryStatus(link.session, &code));
    EXPECT_EQ(code, 0);
    // The printer received exactly one four-byte status command.
    EXPECT_EQ(link.received(), (Bytes{0x01, 0x00, 0x00, 0x00}));
    // queryStatus takes the printer lock for its exchange and gives it back before returning, so
    // no take is left.
    EXPECT_TRUE(link.session.heldPrinterLocks.empty());  // released again
}

TEST_F(Status, WithoutSelectionNothingIsSent) {
    // Printer 255 stands for no selection, so the query fails before anything is written.
    link.session.selection.printer = 255;
    unsigned short code = 0;
    EXPECT_FALSE(zel::queryStatus(link.session, &code));
    EXPECT_EQ(code, ZELUSB_E_NOT_RECOGNISED);
    EXPECT_TRUE(link.received().empty());
}

TEST_F(Status, AGoneDeviceIsNotRecognised) {
    // Device -1 in table entry 0 marks the printer as gone; the query reports it as not
    // recognised.
    zel::printerTable().setDevice(0, -1);
    unsigned short code = 0;
    EXPECT_FALSE(zel::queryStatus(link.session, &code));
    EXPECT_EQ(code, ZELUSB_E_NOT_RECOGNISED);
}

// The holder thread takes printer 0's mutex and keeps it until `done`; the main thread spins on
// `held` so the query surely runs while the lock belongs to another thread.
TEST_F(Status, APrinterHeldElsewhereIsInUse) {
    auto other = zel::printerTable().mutex(0);
    std::atomic<bool> held{false}, done{false};
    std::thread holder([&] {
        other->lock(500);
        held = true;
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        other->unlock();
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    unsigned short code = 0;
    // The query gives up with ZELUSB_E_PRINTER_IN_USE and writes nothing to the printer.
    EXPECT_FALSE(zel::queryStatus(link.session, &code));
    EXPECT_EQ(code, ZELUSB_E_PRINTER_IN_USE);
    EXPECT_TRUE(link.received().empty());
    done = true;
    holder.join();
}

TEST_F(Status, TheOwningThreadTakesTheLockAgain) {
    unsigned short code = 0;
    // This thread already holds the lock; the nested query takes it again and, on return, leaves
    // the outer take in heldPrinterLocks until unlockSelectedPrinter drops it.
    ASSERT_TRUE(zel::lockSelectedPrinter(link.session, &code));
    link.answerNextCommand(statusAnswer(0));
    EXPECT_TRUE(zel::queryStatus(link.session, &code));
    EXPECT_EQ(link.session.heldPrinterLocks.size(), 1u);  // its own take is kept
    zel::unlockSelectedPrinter(link.session);
    EXPECT_TRUE(link.session.heldPrinterLocks.empty());
}

// No answer is scripted, so the read after the status command fails and reports ZELUSB_E_USB.
TEST_F(Status, ASilentPrinterIsACommunicationError) {
    unsigned short code = 0;
    EXPECT_FALSE(zel::queryStatus(link.session, &code));
    EXPECT_EQ(code, ZELUSB_E_USB);
}

// The status check as an operation runs it: inside the operation's exchange.
// With dropSelection the selection goes after the exchange took the printer.
bool checkInExchange(zel::PrinterSession& session, unsigned rules, unsigned short* code,
                     bool dropSelection = false) {
    // The exchange takes the printer lock on construction; dropping the selection only afterwards
    // checks statusCheck's handling of printer 255 inside a locked exchange.
    zel::PrinterExchange x(session);
    EXPECT_TRUE(x.locked());
    if (dropSelection) session.selection.printer = 255;
    return zel::statusCheck(x, rules, code);
}

TEST_F(Status, ABusyPrinterLetsEveryCheckGoOn) {
    // A busy error answer (0x21) lets the check go on even with both stop rules set.
    link.answerNextCommand(errorAnswer(0x21));
    unsigned short code = 0;
    EXPECT_TRUE(checkInExchange(link.session, zel::kStopWhenUnreachable | zel::kStopInStandby, &code));
}

struct CheckCase {
    std::string name;
    int answer;  // -1: the printer stays silent; -2: no printer selected; else the mode byte
    unsigned rules;
    bool goesOn;
    unsigned short code;
};

class StatusCheck : public Status, public ::testing::WithParamInterface<CheckCase> {};

// The code is compared only when the check stops; when it goes on, the code's value is not part of
// the contract.
TEST_P(StatusCheck, StopsOnlyForTheRulesItApplies) {
    const CheckCase& c = GetParam();
    // Silent (-1) and no-selection (-2) cases script no answer at all.
    if (c.answer >= 0) link.answerNextCommand(statusAnswer(static_cast<std::uint8_t>(c.answer)));
    unsigned short code = 0xFFFF;
    // Case -2 drops the selection after the exchange already holds the printer.
    EXPECT_EQ(checkInExchange(link.session, c.rules, &code, c.answer == -2), c.goesOn);
    if (!c.goesOn) {
        EXPECT_EQ(code, c.code);
    }
}

// kStopWhenUnreachable stops on silence or a missing selection with ZELUSB_E_USB; kStopInStandby
// stops on mode 1 with ZELUSB_STANDBY; each rule lets the other's condition pass, and mode 0
// passes both.
INSTANTIATE_TEST_SUITE_P(
    Rules, StatusCheck,
    ::testing::Values(
        CheckCase{"StandbyStopsTheSecondRule", 1, zel::kStopInStandby, false, ZELUSB_STANDBY},
        CheckCase{"StandbyPassesTheFirstRule", 1, zel::kStopWhenUnreachable, true, 0},
        CheckCase{"StandbyStopsBothRules", 1, zel::kStopWhenUnreachable | zel::kStopInStandby, false,
                  ZELUSB_STANDBY},
        CheckCase{"SilenceStopsTheFirstRule", -1, zel::kStopWhenUnreachable, false, ZELUSB_E_USB},
        CheckCase{"SilencePassesTheSecondRule", -1, zel::kStopInStandby, true, 0},
        CheckCase{"NoSelectionStopsTheFirstRuleAs2600", -2, zel::kStopWhenUnreachable, false, ZELUSB_E_USB},
        CheckCase{"ReadyPassesBoth", 0, zel::kStopWhenUnreachable | zel::kStopInStandby, true, 0}),
    [](const auto& test) { return test.param.name; });

// 2603 and 2605 fold to 2600, while 2600, 2606 and 2150 come back unchanged.
TEST(NormaliseCode, FoldsTheTransportRange) {
    EXPECT_EQ(zel::normaliseCode(2600), 2600);
    EXPECT_EQ(zel::normaliseCode(2603), 2600);
    EXPECT_EQ(zel::normaliseCode(2605), 2600);
    EXPECT_EQ(zel::normaliseCode(2606), 2606);
    EXPECT_EQ(zel::normaliseCode(2150), 2150);
}

} // namespace
