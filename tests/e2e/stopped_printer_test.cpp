// A printer that stops on an error while a job prints, as the library reports
// it: the printer's error from zelusb_status, the job still under way with the
// copies printed so far, and, once the error is cleared, the job done with
// exactly its copies.
#include <cstring>
#include <sstream>

#include "printing_fixture.h"

namespace {

using namespace zel::test;

constexpr Medium kSmall{'A', 64, 16, 0};
constexpr unsigned short kJobDone = 2212;  // the state code of a finished job

struct JobStatus {
    int flag;
    unsigned short code;
    unsigned short copies, printed, left, state;

    bool operator==(const JobStatus&) const = default;
};

void PrintTo(const JobStatus& s, std::ostream* os) {
    *os << "flag " << s.flag << ", code " << s.code << ", copies " << s.copies << ", printed " << s.printed
        << ", left " << s.left << ", state " << s.state;
}

struct StopCase {
    const char* name;
    const char* printTime;  // per copy until the error is cleared
    bool duringData;        // the error comes while the page is still arriving
    unsigned char stoppedRecord;  // the job record's state byte while stopped
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StoppedPrinter : public Printing, public ::testing::WithParamInterface<StopCase> {
protected:
    void SetUp() override {
        startPrinting();
        addMedium(0, kSmall, kSmall.height);
        selectMedium(kSmall);
        copies = libs->fn<decltype(zelusb_copies)>("zelusb_copies");
        printIdStatus = libs->fn<decltype(zelusb_getPrintIDStatus)>("zelusb_getPrintIDStatus");
        getInfo = libs->fn<decltype(zelusb_getPrinterInfo)>("zelusb_getPrinterInfo");
    }
    void TearDown() override {
        if (close) close();
    }
    void ctl(const std::vector<std::string>& words) { ASSERT_EQ(sim->ctl(0, words), 0); }

    JobStatus query(unsigned short pageId) {
        unsigned char bytes[8];
        std::memset(bytes, 0xEE, sizeof bytes);
        JobStatus s{};
        s.flag = printIdStatus(pageId, bytes, &s.code);
        unsigned short values[4];
        std::memcpy(values, bytes, sizeof values);
        s.copies = values[0];
        s.printed = values[1];
        s.left = values[2];
        s.state = values[3];
        return s;
    }
    // The first entry of the print-job list: print ID, device index, copies
    // (2), copies printed (2), two zero bytes, the record's state byte.
    Bytes firstJobEntry() {
        Bytes list(18, 0xEE);
        unsigned length = static_cast<unsigned>(list.size());
        EXPECT_EQ(getInfo(16, list.data(), &length), 1);
        return Bytes(list.begin(), list.begin() + 9);
    }
    // The printer's life print counter, from what the emulator shows.
    unsigned lifePrints() {
        std::string out;
        EXPECT_EQ(sim->ctl(0, {"show"}, &out), 0);
        const auto at = out.find("counters: ");
        EXPECT_NE(at, std::string::npos);
        unsigned value = 0;
        std::istringstream(out.substr(at + 10)) >> value;
        return value;
    }

    decltype(&zelusb_copies) copies = nullptr;
    decltype(&zelusb_getPrintIDStatus) printIdStatus = nullptr;
    decltype(&zelusb_getPrinterInfo) getInfo = nullptr;
};

TEST_P(StoppedPrinter, TheJobWaitsOutTheErrorAndThenPrintsEachCopyOnce) {
    const StopCase& c = GetParam();
    ctl({"set", "print-time", c.printTime});
    unsigned short code = 0xFFFF;
    ASSERT_EQ(copies(2, &code), 1) << code;
    const unsigned lifeBefore = lifePrints();
    const Bytes page = pattern(std::size_t{kSmall.width} * 3 * kSmall.height, 3);
    const Bytes firstHalf(page.begin(), page.begin() + page.size() / 2);
    const Bytes secondHalf(page.begin() + page.size() / 2, page.end());

    const unsigned short id = openPage();
    writeAll(firstHalf);
    if (c.duringData) ctl({"error", "6", "8"});  // out of paper
    writeAll(secondHalf);
    closePage();
    if (!c.duringData) ctl({"error", "6", "8"});

    EXPECT_EQ(statusCode(), ZELUSB_E_NO_PAPER);
    EXPECT_EQ(query(id), (JobStatus{1, 0, 2, 0, 2, ZELUSB_JOB_NO_STATE}));
    const auto printId = static_cast<unsigned char>(id & 0xFF);
    EXPECT_EQ(firstJobEntry(), (Bytes{printId, 0, 2, 0, 0, 0, 0, 0, c.stoppedRecord}));
    EXPECT_EQ(lifePrints(), lifeBefore);

    ctl({"set", "print-time", "0"});
    ctl({"ready"});
    EXPECT_EQ(statusCode(), 0);
    EXPECT_EQ(query(id), (JobStatus{1, 0, 2, 2, 0, kJobDone}));
    EXPECT_EQ(firstJobEntry(), (Bytes{printId, 0, 2, 0, 2, 0, 0, 0, 0x00}));
    EXPECT_EQ(lifePrints(), lifeBefore + 2);
}

INSTANTIATE_TEST_SUITE_P(Moments, StoppedPrinter,
                         ::testing::Values(StopCase{"WhileThePageArrives", "0", true, 0x11},
                                           StopCase{"WhileTheFirstCopyPrints", "600000", false, 0x12}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
