// Print jobs as the printer shows them: the two job records of the status
// answer, the print-ID status, printing time, counters, and the conditions
// under which a "Print Command" is refused.
#include "tests/zelsim_model/model_test_support.h"

#include <gtest/gtest.h>

namespace zelsim::test {
namespace {

using std::chrono::milliseconds;

// A "Print Command" for a page of the small test medium (8 × 4 pixels).
Bytes printCommand(std::uint8_t printId, std::uint16_t copies = 1) {
    // Unlike the page capture helper, this one takes the number of copies; the 8 × 4 size matches
    // the configured medium, and the parameters are again 18 bytes.
    return concat({{0x01, 0x40, 0x12, 0x00, printId}, u16le(copies), u16le(8), u16le(4), Bytes(11, 0)});
}

// The page is 8 × 4 × 3 = 96 bytes.
const Bytes kPage(8 * 4 * 3, 0x40);
const Bytes kGetStatus{0x01, 0x00, 0x00, 0x00};

class PrintJobTest : public ::testing::Test {
protected:
    PrintJobTest() : model(options(), clock.function()) {}
    static ModelOptions options() {
        ModelOptions o;
        o.printer.printTimeMs = 1000;
        o.printer.media.push_back({'T', 8, 4, 0});
        return o;
    }
    // Answer bytes 38..45 or 46..53 of the status answer.
    Bytes record(int index) {
        const auto answer = send(model, kGetStatus);
        EXPECT_EQ(answer.size(), 1u);
        if (answer.empty()) return {};
        // Any index other than 0 reads the second record. An empty result makes the callers' at()
        // throw, which gtest reports as a failure.
        const auto at = answer[0].begin() + (index == 0 ? 38 : 46);
        return Bytes(at, at + 8);
    }
    Bytes printIdStatus(std::uint8_t printId) {
        // This is packet 0x07 0x00 with the print ID as its only parameter; the 10-byte answer
        // header is stripped.
        const auto answer = send(model, {0x07, 0x00, 0x01, 0x00, printId});
        EXPECT_EQ(answer.size(), 1u);
        if (answer.empty()) return {};
        return Bytes(answer[0].begin() + 10, answer[0].end());
    }
    void printPage(std::uint8_t printId, std::uint16_t copies = 1) {
        // An ASSERT in a void helper returns only from the helper, so the calling test goes on
        // after a failure here.
        ASSERT_EQ(send(model, printCommand(printId, copies)), std::vector<Bytes>{ok()});
        ASSERT_TRUE(send(model, kPage).empty());
    }

    ManualClock clock;
    PrinterModel model;
};

TEST_F(PrintJobTest, JobGoesFromReceivingToPrintingToDone) {
    ASSERT_EQ(send(model, printCommand(5, 2)), std::vector<Bytes>{ok()});
    // Commands would be page data now; look at the state directly.
    EXPECT_EQ(model.state(0).jobs.record(0, false), (Bytes{5, 2, 0, 0, 0, 0, 0, 0x11}));
    // In the print-ID status, bytes 5 and 6 hold the copies still to print (2 here), and the last
    // byte is 0x01 while the job is active.
    EXPECT_EQ(model.state(0).jobs.printIdStatus(5), (Bytes{5, 2, 0, 0, 0, 2, 0, 0x00, 0x01}));
    ASSERT_TRUE(send(model, kPage).empty());
    EXPECT_EQ(record(0), (Bytes{5, 2, 0, 0, 0, 0, 0, 0x12}));
    clock.advance(milliseconds(1000));
    // Each copy takes printTimeMs = 1000 ms, so after 1000 ms one copy is printed and the state
    // stays 0x12.
    EXPECT_EQ(record(0), (Bytes{5, 2, 0, 1, 0, 0, 0, 0x12}));
    EXPECT_EQ(printIdStatus(5), (Bytes{5, 2, 0, 1, 0, 1, 0, 0x00, 0x01}));
    clock.advance(milliseconds(1000));
    EXPECT_EQ(record(0), (Bytes{5, 2, 0, 2, 0, 0, 0, 0x00}));
    // After both copies, the state is 0x00, the remaining count is 0 and the last byte changes to
    // 0x02.
    EXPECT_EQ(printIdStatus(5), (Bytes{5, 2, 0, 2, 0, 0, 0, 0x00, 0x02}));
    EXPECT_EQ(record(1), Bytes(8, 0));

    const PrinterState s = model.state(0);
    // counters[0] rises by one per printed copy, as the stopped-printing test checks, so this
    // value already includes this job's two copies.
    EXPECT_EQ(s.counters[0], 1202u);
    EXPECT_EQ(s.counters[3], 398u);
    EXPECT_EQ(s.extensionCounters[1], 1202u);
    EXPECT_EQ(s.extensionCounters[2], 1151u);
    EXPECT_EQ(s.extensionCounters[5], 2990400u + 8);
}

TEST_F(PrintJobTest, TwoUnfinishedJobsMakeThePrinterBusy) {
    printPage(1);
    printPage(2);
    EXPECT_EQ(record(0).at(7), 0x12);  // printing
    EXPECT_EQ(record(1).at(7), 0x11);  // waiting for the first
    // A third job is refused with class 0x21 while two are unfinished, the same answer the busy
    // flag gives.
    EXPECT_EQ(send(model, printCommand(3)), std::vector<Bytes>{refused(0x21)});

    clock.advance(milliseconds(1000));
    // After 1000 ms job 1 has finished its one copy, and job 2 has started at once.
    EXPECT_EQ(record(0), (Bytes{1, 1, 0, 1, 0, 0, 0, 0x00}));
    EXPECT_EQ(record(1).at(7), 0x12);
    // The next job takes the record of the finished one.
    ASSERT_EQ(send(model, printCommand(3)), std::vector<Bytes>{ok()});
    EXPECT_EQ(model.state(0).jobs.record(0, false)[0], 3);
    EXPECT_EQ(model.state(0).jobs.record(1, false)[0], 2);
}

TEST_F(PrintJobTest, NewJobReplacesTheOlderOfTwoFinishedJobs) {
    printPage(1);
    clock.advance(milliseconds(1000));
    // Each advance finishes the job just printed, so jobs 1 and 2 are both done when job 3
    // arrives; job 1 in record 0 is the older one and is replaced.
    printPage(2);
    clock.advance(milliseconds(1000));
    printPage(3);
    EXPECT_EQ(record(0).at(0), 3);
    EXPECT_EQ(record(1).at(0), 2);
    // A finished job's print ID is still known.
    EXPECT_EQ(printIdStatus(1), (Bytes{1, 1, 0, 1, 0, 0, 0, 0x00, 0x02}));
}

TEST_F(PrintJobTest, ActivePrintIdCannotBeUsedAgain) {
    printPage(7);
    // A print ID is refused with class 0x01 while its job is active; after 1000 ms job 7 is done
    // and its ID can be used again.
    EXPECT_EQ(send(model, printCommand(7)), std::vector<Bytes>{refused(0x01)});
    clock.advance(milliseconds(1000));
    EXPECT_EQ(send(model, printCommand(7)), std::vector<Bytes>{ok()});
}

TEST_F(PrintJobTest, CancellingThePrintingJobStartsTheWaitingOne) {
    printPage(1, 3);
    printPage(2);
    // The cancel packet 0x02 0x40 takes the print ID as its one parameter. Job 1 had none of its 3
    // copies printed, and job 2 moves from 0x11 to 0x12 without any clock advance.
    EXPECT_EQ(send(model, {0x02, 0x40, 0x01, 0x00, 0x01}), std::vector<Bytes>{ok()});
    EXPECT_EQ(record(0).at(7), 0x00);
    EXPECT_EQ(record(1).at(7), 0x12);
    // A cancelled job keeps 0 printed and 3 remaining, and its last byte is 0x00 rather than 0x02.
    EXPECT_EQ(printIdStatus(1), (Bytes{1, 3, 0, 0, 0, 3, 0, 0x00, 0x00}));
    // A finished or cancelled job held in a record is acknowledged again.
    EXPECT_EQ(send(model, {0x02, 0x40, 0x01, 0x00, 0x01}), std::vector<Bytes>{ok()});
    clock.advance(milliseconds(1000));
    EXPECT_EQ(printIdStatus(2).at(7), 0x00);
    // Job 2 ran its 1000 ms, so it shows state 0x00 and last byte 0x02, like any finished job.
    EXPECT_EQ(printIdStatus(2).at(8), 0x02);
}

TEST_F(PrintJobTest, ResetCancelsUnfinishedJobs) {
    printPage(1);
    ASSERT_EQ(send(model, printCommand(2)), std::vector<Bytes>{ok()});
    // The clock has not moved, so job 1 is still printing and job 2 waits behind it.
    send(model, kPage);
    // The model counts packet 0x04 0x40 with parameters 0x03 0x00 as a reset. Both unfinished jobs
    // end in state 0, and job 2's print-ID status ends like a cancelled one.
    send(model, {0x04, 0x40, 0x02, 0x00, 0x03, 0x00});
    EXPECT_EQ(record(0).at(7), 0);
    EXPECT_EQ(record(1).at(7), 0);
    EXPECT_EQ(printIdStatus(2).at(8), 0x00);
    EXPECT_EQ(model.state(0).resets, 1u);
}

TEST_F(PrintJobTest, BusyFlagShowsBothRecordsActiveAndRefusesPrinting) {
    model.setBusy(0, true);
    // The busy flag shows each record as an entry with zero ID in state 0x12, and it refuses
    // printing with the same 0x21 that two real jobs cause.
    EXPECT_EQ(record(0), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x12}));
    EXPECT_EQ(record(1), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x12}));
    EXPECT_EQ(send(model, printCommand(1)), std::vector<Bytes>{refused(0x21)});
    model.setBusy(0, false);
    EXPECT_EQ(send(model, printCommand(1)), std::vector<Bytes>{ok()});
}

// How a printer comes to stop and to go on again.
struct Stop {
    const char* name;
    // Plain function pointers let Stop be built from captureless lambdas as an aggregate.
    void (*stop)(PrinterModel&);
    void (*resume)(PrinterModel&);
};

// gtest finds this PrintTo overload through argument-dependent lookup and prints only the name in
// messages, not the raw pointers.
void PrintTo(const Stop& s, std::ostream* os) { *os << s.name; }

class StoppedPrinting : public PrintJobTest, public ::testing::WithParamInterface<Stop> {
protected:
    void stop() { GetParam().stop(model); }
    void resume() { GetParam().resume(model); }
};

// The copies printed before the stop stay printed, the copy under way is
// printed again from its start once the printer goes on, and the job ends
// with exactly its copies: none lost, none printed twice.
TEST_P(StoppedPrinting, AJobStopsWithThePrinterAndGoesOnWhereItStopped) {
    const std::uint32_t lifeBefore = model.state(0).counters[0];
    printPage(5, 3);
    // At 1500 ms copy 1 finished at 1000 ms and copy 2 is 500 ms in.
    clock.advance(milliseconds(1500));  // copy 1 printed, copy 2 half-way
    stop();
    // Ten seconds while stopped bring no progress: printed stays 1, remaining stays 2, and the
    // record still shows 0x12.
    clock.advance(milliseconds(10000));
    EXPECT_EQ(record(0), (Bytes{5, 3, 0, 1, 0, 0, 0, 0x12}));
    EXPECT_EQ(printIdStatus(5), (Bytes{5, 3, 0, 1, 0, 2, 0, 0x00, 0x01}));
    EXPECT_EQ(model.state(0).counters[0], lifeBefore);
    EXPECT_NE(model.describe(0).find("copies 1/3, printing (stopped)"), std::string::npos) << model.describe(0);

    resume();
    // Copy 2 starts again from zero after the resume: at 999 ms it is still not printed, and at
    // 1000 ms it is.
    clock.advance(milliseconds(999));
    EXPECT_EQ(printIdStatus(5), (Bytes{5, 3, 0, 1, 0, 2, 0, 0x00, 0x01}));
    clock.advance(milliseconds(1));
    EXPECT_EQ(printIdStatus(5), (Bytes{5, 3, 0, 2, 0, 1, 0, 0x00, 0x01}));
    clock.advance(milliseconds(1000));
    EXPECT_EQ(printIdStatus(5), (Bytes{5, 3, 0, 3, 0, 0, 0, 0x00, 0x02}));
    EXPECT_EQ(record(0), (Bytes{5, 3, 0, 3, 0, 0, 0, 0x00}));
    // Copy 3 ends at 2000 ms after the resume. The counter ends three higher, one per copy, so the
    // restarted copy 2 is counted only once.
    EXPECT_EQ(model.state(0).counters[0], lifeBefore + 3);
}

// A page that arrives while the printer is stopped waits; so does the job
// behind a cancelled one.
TEST_P(StoppedPrinting, NoJobStartsWhileThePrinterIsStopped) {
    // Job 1 is accepted before the stop, so only its start is held back.
    ASSERT_EQ(send(model, printCommand(1)), std::vector<Bytes>{ok()});
    stop();
    ASSERT_TRUE(send(model, kPage).empty());
    clock.advance(milliseconds(5000));
    EXPECT_EQ(model.state(0).jobs.record(0, false), (Bytes{1, 1, 0, 0, 0, 0, 0, 0x11}));
    resume();
    // Resuming starts the waiting job at once, with no clock advance.
    ASSERT_EQ(model.state(0).jobs.record(0, false), (Bytes{1, 1, 0, 0, 0, 0, 0, 0x12}));
    const auto answer = send(model, printCommand(2));
    ASSERT_EQ(answer.size(), 1u);
    // An accepted answer begins with 1 and a refused one with 2.
    ASSERT_EQ(answer[0].at(0), 1);  // accepted, in whatever state resumed printing
    ASSERT_TRUE(send(model, kPage).empty());
    stop();
    // Job 1 is cancelled while the printer is stopped. Job 2 in record 1 must stay in 0x11 for 5 s
    // and then finish 1000 ms after the resume.
    ASSERT_EQ(send(model, {0x02, 0x40, 0x01, 0x00, 0x01}).size(), 1u);  // cancel job 1
    clock.advance(milliseconds(5000));
    EXPECT_EQ(model.state(0).jobs.record(1, false), (Bytes{2, 1, 0, 0, 0, 0, 0, 0x11}));
    resume();
    clock.advance(milliseconds(1000));
    EXPECT_EQ(model.state(0).jobs.printIdStatus(2), (Bytes{2, 1, 0, 1, 0, 0, 0, 0x00, 0x02}));
}

// The four conditions pair setError with clearError or clearConditions, and the status bytes 0x11
// and 0x33 with a return to 0x00 or 0x63. The last lambda turns each Stop's name into the test
// name suffix.
INSTANTIATE_TEST_SUITE_P(
    Conditions, StoppedPrinting,
    ::testing::Values(
        Stop{"OutOfPaperUntilReady", [](PrinterModel& m) { m.setError(0, 6, 8); },
             [](PrinterModel& m) { m.clearError(0); }},
        Stop{"PrinterErrorUntilAllClear", [](PrinterModel& m) { m.setError(0, 1, 5); },
             [](PrinterModel& m) { m.clearConditions(0); }},
        Stop{"ErrorStatusByteUntilReady", [](PrinterModel& m) { m.setStatusByte(0, 0x11); },
             [](PrinterModel& m) { m.setStatusByte(0, 0x00); }},
        Stop{"BusyStateUntilPassingState", [](PrinterModel& m) { m.setStatusByte(0, 0x33); },
             [](PrinterModel& m) { m.setStatusByte(0, 0x63); }}),
    [](const auto& test) { return std::string(test.param.name); });

struct Refusal {
    const char* name;
    std::uint8_t status;
    std::uint8_t category;
    std::uint8_t detail;
    Bytes expected;  // the answer to the "Print Command"
};

class PrintRefusal : public PrintJobTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PrintRefusal, StatusDecidesWhetherAPageIsAccepted) {
    const Refusal& r = GetParam();
    // Status 0x11 is produced through setError with a category and detail; any other status is set
    // as the raw status byte.
    if (r.status == 0x11) model.setError(0, r.category, r.detail);
    else model.setStatusByte(0, r.status);
    EXPECT_EQ(send(model, printCommand(1)), std::vector<Bytes>{r.expected});
}

// A refused answer starts with 2, repeats the status as its error class, carries the category and
// detail in bytes 2 and 3, and has the status again in byte 7. 0x63 is answered with first byte 1
// and error class 0, but byte 7 still shows 0x63.
INSTANTIATE_TEST_SUITE_P(
    Conditions, PrintRefusal,
    ::testing::Values(Refusal{"PrinterError", 0x11, 6, 8, {2, 0x11, 6, 8, 0, 0, 0, 0x11, 0, 0}},
                      Refusal{"Busy", 0x21, 0, 0, {2, 0x21, 0, 0, 0, 0, 0, 0x21, 0, 0}},
                      Refusal{"BusyState5", 0x35, 0, 0, {2, 0x35, 0, 0, 0, 0, 0, 0x35, 0, 0}},
                      Refusal{"PassingStateIsAccepted", 0x63, 0, 0, {1, 0, 0, 0, 0, 0, 0, 0x63, 0, 0}}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace zelsim::test
