// The printer lock every printer operation takes: the selected printer's
// named lock, shared with other threads and processes, waited for at most
// 500 ms. It is recursive for its owning thread; each take is matched by one
// release. Whoever takes it first after a page was cut off mid-stream ends
// that page's data phase (cut_off_page.h).
#pragma once

#include <cstdint>

namespace zel {

class PrinterSession;

// 1 with code 0 when the calling thread now holds the selected printer's
// lock. 0 with 2000 (no printer selected, or its device is gone), 1500 (held
// elsewhere for 500 ms, or its holder died) or 2504 (the wait failed).
bool lockSelectedPrinter(PrinterSession& session, std::uint16_t* result);

// Releases the most recent take of lockSelectedPrinter on this session.
void unlockSelectedPrinter(PrinterSession& session);

// Takes the printer lock for a scope.
class PrinterLock {
public:
    PrinterLock(PrinterSession& session, std::uint16_t* result)
        : session_(session), held_(lockSelectedPrinter(session, result)) {}
    ~PrinterLock() {
        if (held_) unlockSelectedPrinter(session_);
    }
    PrinterLock(const PrinterLock&) = delete;
    PrinterLock& operator=(const PrinterLock&) = delete;
    explicit operator bool() const { return held_; }
    // Leaves the take held past this scope.
    void keep() { held_ = false; }

private:
    PrinterSession& session_;
    bool held_;
};

} // namespace zel
