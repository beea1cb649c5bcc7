/*
 * Cancels print jobs and reports a job's status by page identifier, each call using one
 * PrinterExchange for its whole turn. Both operations first read the two job records with
 * readPrintJobList. They then check that the page's high byte names the selected printer before
 * sending per-job commands. The printer's own state comes from a Get Status answer folded through
 * normaliseCode.
 */
#include "zelusb/operations/print_job_control.h"

#include <cstring>

#include "zelusb.h"
#include "zelusb/operations/print_job_list.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/result_code.h"

namespace zel {

namespace {

bool fail(std::uint16_t code, std::uint16_t* result) {
    setResult(result, code);
    return false;
}

// True only when the cancel was written and acknowledged; the acknowledgement's code lands in the
// exchange's code.
bool cancelJob(PrinterExchange& x, std::uint8_t printId) {
    return x.send(packets::cancelPrintJob(printId)) && x.reader().readAck(&x.code());
}

// The printer's state: "Get Status" read for a job state. The exchange's
// code stays that of the write.
std::uint16_t printerState(PrinterExchange& x, bool* ok = nullptr) {
    // The status answer's code is kept apart so that a failed write (a nonzero x.code()) wins over
    // it; ok only tells whether the answer was read.
    std::uint16_t code = 0;
    const bool read = x.send(packets::getStatus()) && x.reader().readState(&code);
    if (ok) *ok = read;
    return x.code() ? x.code() : normaliseCode(code);
}

constexpr std::uint16_t kJobStateDone = 0x0200, kJobStateActive = 0x0100;
constexpr std::uint16_t kJobDone = 2212;  // the code a finished job reports
constexpr std::uint8_t kRecordPrinting = 0x12;

void putU16(std::uint8_t* at, std::uint16_t value) { std::memcpy(at, &value, sizeof value); }

} // namespace

bool cancelCopies(PrinterSession& session, std::uint16_t pageId, std::uint16_t* result) {
    PrinterExchange x(session);
    if (!x.locked()) return x.finish(false, result);
    PrintJobList jobs;
    if (!readPrintJobList(x, jobs)) return fail(ZELUSB_E_USB, result);
    if (pageId == kBothJobs) {
        int acknowledged = 0;
        for (const PrintJobRecord& job : jobs) acknowledged += cancelJob(x, job.printId) ? 1 : 0;
        // A cancel that failed for the other record would leave its failure code behind; one
        // acknowledgement is enough to report OK.
        if (acknowledged) x.code() = ZELUSB_OK;
        return x.finish(acknowledged > 0, result);
    }
    // Example: pageId 0x0203 asks for print ID 3 on device index 2.
    if (pageId >> 8 != session.selection.printer.load()) return fail(ZELUSB_E_PARAMETER, result);
    for (const PrintJobRecord& job : jobs)
        if (job.printId == (pageId & 0xFF)) return x.finish(cancelJob(x, job.printId), result);
    return x.finish(true, result);  // no such job: nothing to cancel
}

bool getPrintIdStatus(PrinterSession& session, std::uint16_t pageId, std::uint8_t status[8],
                      std::uint16_t* result) {
    if (!status) return fail(ZELUSB_E_PARAMETER, result);
    setResult(result, ZELUSB_OK);
    PrinterExchange x(session);
    if (!x.locked()) return x.finish(false, result);
    PrintJobList jobs;
    if (!readPrintJobList(x, jobs)) return fail(ZELUSB_E_USB, result);
    std::uint8_t out[ZELUSB_PRINT_ID_STATUS_SIZE] = {};
    // Page 0 is answered before the device check: bytes 0 to 5 stay 0, bytes 6 and 7 carry the
    // printer's state, and the result is the write's code unfolded.
    if (pageId == 0) {
        bool ok = false;
        const std::uint16_t state = printerState(x, &ok);
        putU16(out + 6, state);
        std::memcpy(status, out, sizeof out);
        setResult(result, x.code());  // that of the write
        return ok;
    }
    const std::uint8_t printId = pageId & 0xFF;
    if (pageId >> 8 != session.selection.printer.load()) return fail(ZELUSB_E_PARAMETER, result);
    std::uint8_t payload[ResponseReader::kAnswerMax] = {};
    std::uint32_t copied = 0;
    if (!x.send(packets::getPrintIdStatus(printId)) ||
        !x.reader().readPayload(payload, sizeof payload, &copied, &x.code()))
        return fail(ZELUSB_E_USB, result);
    // Three values, little-endian on the wire, passed on in host byte order.
    for (int i = 0; i < 3; ++i)
        putU16(out + 2 * i, static_cast<std::uint16_t>(payload[1 + 2 * i] | payload[2 + 2 * i] << 8));
    const std::uint16_t jobState = static_cast<std::uint16_t>(payload[7] | payload[8] << 8);
    std::uint16_t state = 0;
    bool ok = true;
    // Example: payload bytes 7 and 8 of 0x00, 0x02 give 0x0200, reported as 2212; a job state
    // matching none of these cases leaves 0.
    if (jobState == 0 || jobState == 0xFFFF) {
        state = ZELUSB_JOB_NO_STATE;
    } else if (jobState == kJobStateDone) {
        state = kJobDone;
    } else if (jobState == kJobStateActive) {
        // An active job: the printer's state tells more while that job prints.
        for (const PrintJobRecord& job : jobs) {
            if (job.printId == printId && job.state == kRecordPrinting) {
                state = printerState(x);
                break;
            }
            // Reached only when the record just checked does not match, so a matching second
            // record still overrides a first that did not.
            state = ZELUSB_JOB_NO_STATE;
        }
        // A failed status read sets the USB result, yet status is still written below with that
        // code.
        if (state == ZELUSB_E_USB) ok = fail(ZELUSB_E_USB, result);
    }
    putU16(out + 6, state);
    std::memcpy(status, out, sizeof out);
    return ok;
}

} // namespace zel
