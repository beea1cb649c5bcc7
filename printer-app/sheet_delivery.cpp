/*
 * Hands a job's sheet to the printer in a retry loop. Each pass runs, on the device link's library
 * thread, a fresh selection and status read and, only if the printer is ready, sendSheet. Success
 * clears the job's printer-stopped reason if it was set; a code waitsForPrinter rejects fails the
 * job with a logged message; a waiting code shows the printer's condition and tries again after
 * kRecheck, until the job is cancelled.
 */
#include "printer-app/sheet_delivery.h"

#include <chrono>
#include <thread>

#include "printer-app/attached_printers.h"
#include "printer-app/printer_condition.h"
#include "printer-app/printer_status.h"
#include "printer-app/zel_device.h"
#include "tools/common/result_line.h"
#include "zelusb.h"

namespace zelprintd {

namespace {

// How often a waiting job asks the printer again: the printer tells nobody
// when its fault is cleared.
constexpr auto kRecheck = std::chrono::milliseconds(250);

// The printer's state, its selection renewed (it may have been unplugged and
// come back); a stand-by printer is woken first.
unsigned short readyState(DeviceLink& link) {
    // Selecting again before every read lets a printer that was unplugged and returned be found
    // under the same serial.
    unsigned short status = selectAgain(link.serial);
    if (status != ZELUSB_OK) return status;
    status = selectedStatus();
    if (status == ZELUSB_STANDBY) {
        unsigned short code = 0;
        // The wake's own code is not used; the status is read again so the caller sees the state
        // after the wake.
        zelusb_WakeUpStandby(0, &code);
        status = selectedStatus();
    }
    return status;
}

} // namespace

bool deliverSheet(pappl_job_t* job, pappl_device_t* device, const zelprint::Medium& medium,
                  const std::vector<zelprint::RgbImage>& panels, const SheetSettings& settings) {
    DeviceLink* link = linkOf(device);
    pappl_printer_t* printer = papplJobGetPrinter(job);
    if (!link) {
        papplJobSetMessage(job, "Not a printer of this application.");
        return false;
    }
    bool waiting = false;
    for (;;) {
        // Cancellation is checked once per pass, so a cancelled job leaves within one recheck
        // interval plus one pass.
        if (papplJobIsCanceled(job)) return false;
        // The check and the sheet run in one call on the link's thread, so the sheet is sent only
        // right after a ready status.
        const SheetOutcome outcome = link->thread.get<SheetOutcome>([&] {
            const unsigned short status = readyState(*link);
            if (waitsForPrinter(status)) return SheetOutcome{status, false, "wait for the printer"};
            return sendSheet(medium, panels, settings);
        });
        if (outcome.code == ZELUSB_OK) {
            // Reasons and message are reset only if this job had been marked waiting.
            if (waiting) {
                showCondition(printer, ZELUSB_OK);
                papplJobSetReasons(job, PAPPL_JREASON_NONE, PAPPL_JREASON_PRINTER_STOPPED);
                papplJobSetMessage(job, "Printing.");
            }
            return true;
        }
        if (!waitsForPrinter(outcome.code)) {
            const std::string line = zeltools::resultLine(outcome.code);
            papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Cannot %s: %s", outcome.step.c_str(), line.c_str());
            papplJobSetMessage(job, "Cannot %s: %s", outcome.step.c_str(), line.c_str());
            return false;
        }
        // The condition is shown on every pass because the printer's fault may change while it
        // waits.
        showCondition(printer, outcome.code);
        // Logging and the job's reasons happen on the first waiting pass only, not every 250 ms.
        if (!waiting) {
            const std::string line = zeltools::resultLine(outcome.code);
            papplLogJob(job, PAPPL_LOGLEVEL_WARN, "Waiting for the printer (%s%s): %s", outcome.step.c_str(),
                        outcome.started ? ", the sheet will be sent again" : "", line.c_str());
            papplJobSetReasons(job, PAPPL_JREASON_PRINTER_STOPPED, PAPPL_JREASON_NONE);
            papplJobSetMessage(job, "Waiting for the printer: %s", line.c_str());
            waiting = true;
        }
        std::this_thread::sleep_for(kRecheck);
    }
}

} // namespace zelprintd
