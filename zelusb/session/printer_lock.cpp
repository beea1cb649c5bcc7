#include "zelusb/session/printer_lock.h"

#include "zelusb.h"
#include "zelusb/result_code.h"
#include "zelusb/session/cut_off_page.h"
#include "zelusb/session/printer_session.h"

namespace zel {

namespace {

constexpr std::uint32_t kWaitMs = 500;

} // namespace

bool lockSelectedPrinter(PrinterSession& session, std::uint16_t* result) {
    const std::uint8_t selected = session.selection.printer;
    if (!printerTable().open(selected)) {
        setResult(result, ZELUSB_E_NOT_RECOGNISED);
        return false;
    }
    // The session keeps the lock object it took, so that the release reaches
    // the same lock even if the printer table changed in between.
    std::shared_ptr<platform::NamedMutex> lock = printerTable().mutex(selected);
    if (!lock) {
        setResult(result, ZELUSB_E_UNDEFINED);
        return false;
    }
    const platform::WaitResult wait = lock->lock(kWaitMs);
    if (wait == platform::WaitResult::Acquired || wait == platform::WaitResult::Abandoned) {
        if (lock->outermostHold()) endCutOffPage(*lock, session.selection.link.get());
    }
    switch (wait) {
    case platform::WaitResult::Acquired:
        try {
            session.heldPrinterLocks.push_back(lock);
        } catch (...) {
            lock->unlock();
            throw;
        }
        setResult(result, ZELUSB_OK);
        return true;
    case platform::WaitResult::Abandoned:
        // Its holder died: the lock is repaired, and the page it may have
        // left open ended, but it counts as not taken.
        lock->unlock();
        setResult(result, ZELUSB_E_PRINTER_IN_USE);
        return false;
    case platform::WaitResult::TimedOut:
        setResult(result, ZELUSB_E_PRINTER_IN_USE);
        return false;
    case platform::WaitResult::Failed:
        break;
    }
    setResult(result, ZELUSB_E_UNDEFINED);
    return false;
}

void unlockSelectedPrinter(PrinterSession& session) {
    if (session.heldPrinterLocks.empty()) return;
    std::shared_ptr<platform::NamedMutex> lock = std::move(session.heldPrinterLocks.back());
    session.heldPrinterLocks.pop_back();
    lock->unlock();
}

} // namespace zel
