#include "tools/zelprint/printer_wait.h"

#include <chrono>
#include <cstring>

#include "tools/common/result_line.h"
#include "tools/zelprint/interruption.h"
#include "tools/zelprint/printer_condition.h"
#include "tools/zelprint/printer_connection.h"
#include "zelusb.h"

namespace zelprint {

namespace {

// A printer tells its state only when asked (there is no event for "ready",
// "paper loaded", "sheet done"), so waits ask it again at this interval: a
// status exchange is a few milliseconds of USB traffic, four times a second
// is no load for the printer and no noticeable delay for the user.
constexpr int kAskEveryMs = 250;

// The page state zelusb_getPrintIDStatus reports for a page the printer has
// finished, and for one it knows nothing about.
constexpr unsigned short kPageDone = 2212;

using Clock = std::chrono::steady_clock;

// Says each condition once, when it appears, and once that a told fault is
// cleared.
class ConditionReport {
public:
    explicit ConditionReport(const WaitSettings& settings) : settings_(settings) {}

    void tell(unsigned short code) {
        const std::string text = conditionText(code, settings_.wake);
        if (text.empty() || text == told_) return;
        told_ = text;
        fault_ = classify(code) == PrinterCondition::Fault;
        std::fprintf(settings_.messages, "zelprint: printer %s%s\n", settings_.serial.c_str(), text.c_str());
        std::fflush(settings_.messages);
    }

    void cleared(const char* goesOn) {
        if (fault_)
            std::fprintf(settings_.messages, "zelprint: printer %s %s\n", settings_.serial.c_str(), goesOn);
        told_.clear();
        fault_ = false;
    }

private:
    const WaitSettings& settings_;
    std::string told_;
    bool fault_ = false;
};

void pauseOrStop() {
    if (!Interruption::pause(kAskEveryMs)) throw Interrupted();
}

unsigned short printerStatus() {
    unsigned short code = 0;
    zelusb_status(&code);
    return code;
}

} // namespace

std::string seconds(unsigned count) { return std::to_string(count) + (count == 1 ? " second" : " seconds"); }

void waitUntilReady(const WaitSettings& settings) {
    const auto deadline = Clock::now() + std::chrono::seconds(settings.limitSeconds);
    ConditionReport report(settings);
    bool woken = false;  // in this spell of stand-by
    for (;;) {
        const unsigned short code = printerStatus();
        const PrinterCondition condition = classify(code);
        if (condition == PrinterCondition::Ready) return;
        if (condition == PrinterCondition::Failed)
            throw Failure(failedCall("printer " + settings.serial + " cannot take the sheet", code));
        report.tell(code);
        if (condition == PrinterCondition::Asleep && settings.wake && !woken) {
            unsigned short wakeCode = 0;
            if (!zelusb_WakeUpStandby(0, &wakeCode))
                throw Failure(failedCall("cannot wake printer " + settings.serial, wakeCode));
            woken = true;
            continue;
        }
        woken = woken && condition == PrinterCondition::Asleep;
        if (Clock::now() >= deadline)
            throw Failure("printer " + settings.serial + " could not take the sheet within " +
                          seconds(settings.limitSeconds) + ": " + zeltools::resultLine(code));
        pauseOrStop();
    }
}

void waitUntilPrinted(unsigned short pageId, const WaitSettings& settings) {
    const auto deadline = Clock::now() + std::chrono::seconds(settings.limitSeconds);
    ConditionReport report(settings);
    bool seen = false;  // the printer has reported the sheet in a state of its own
    for (;;) {
        unsigned char status[ZELUSB_PRINT_ID_STATUS_SIZE] = {};
        unsigned short code = 0;
        if (!zelusb_getPrintIDStatus(pageId, status, &code) && classify(code) == PrinterCondition::Failed)
            throw Failure(failedCall("cannot ask for the state of the sheet", code));
        unsigned short state = 0;
        std::memcpy(&state, status + 6, sizeof state);
        if (code == ZELUSB_OK && state == kPageDone) return;
        // "No particular state" is also what a sheet still waiting for its
        // turn reports; only once the sheet has been seen does it mean the
        // page was cancelled or the printer lost it (never reported as printed).
        if (code == ZELUSB_OK && state == ZELUSB_JOB_NO_STATE && seen)
            throw Failure("the printer no longer reports sheet " + std::to_string(pageId) + " (cancelled or lost)");
        seen = seen || (code == ZELUSB_OK && state != ZELUSB_JOB_NO_STATE);
        if (code == ZELUSB_OK && state != ZELUSB_JOB_NO_STATE && classify(state) == PrinterCondition::Failed)
            throw Failure(failedCall("the printer stopped", state));

        // The printer's own state shows a fault the sheet waits for.
        const unsigned short printer = printerStatus();
        switch (classify(printer)) {
        case PrinterCondition::Failed:
            throw Failure(failedCall("cannot ask printer " + settings.serial + " for its state", printer));
        case PrinterCondition::Fault:
        case PrinterCondition::Asleep: report.tell(printer); break;
        default: report.cleared("goes on printing"); break;
        }
        if (Clock::now() >= deadline)
            throw Failure("the printer did not report the sheet done within " + seconds(settings.limitSeconds));
        pauseOrStop();
    }
}

} // namespace zelprint
