// How an operation of a session talks to its selected printer. One
// PrinterExchange is one operation's turn on the printer:
//
//   1. the constructor takes the printer lock of the session's selected
//      printer (500 ms at most; 2000, 1500 or 2504 when it cannot) and a
//      reference to the printer's link, which keeps its pipes open for as
//      long as the exchange lives;
//   2. check(rules) runs the status check of operations that need one;
//   3. send() writes a command packet on the link (an answer left over from
//      an earlier command is discarded first), reader() reads the answer;
//   4. finish(ok, result) writes the code, with 2600..2605 folded into 2600,
//      and returns ok; the destructor releases the printer lock.
//
// The running code is code(): every step writes it, as the readers do.
//
// The lock is taken once per operation. A step that runs inside another
// operation's turn (a status query, a printer information read) takes the
// PrinterExchange& instead of the session, and so never takes it again.
//
// Example, an operation with both status rules and an acknowledged command:
//
//   bool blinkLed(PrinterSession& session, std::uint16_t* result) {
//       PrinterExchange x(session);
//       if (!x.locked() || !x.check(kStopWhenUnreachable | kStopInStandby)) return x.finish(false, result);
//       const bool ok = x.send(packets::flashLed()) && x.reader().readAck(&x.code());
//       return x.finish(ok, result);
//   }
#pragma once

#include <cstdint>

#include "zelusb/operations/status_query.h"
#include "zelusb/protocol/command_writer.h"
#include "zelusb/protocol/response_reader.h"
#include "zelusb/session/printer_lock.h"
#include "zelusb/session/printer_session.h"
#include "zelusb/session/session_registry.h"

namespace zel {

class PrinterExchange {
public:
    explicit PrinterExchange(PrinterSession& session)
        : session_(session), lock_(session, &code_), link_(lock_ ? session.selection.link.get() : nullptr),
          writer_(link_), reader_(link_) {}

    // The printer lock is held; otherwise code() says why not and nothing
    // may be sent.
    bool locked() const { return static_cast<bool>(lock_); }

    // The operation keeps the lock past the exchange (a page open keeps it
    // until the page end releases it with unlockSelectedPrinter).
    void keepLock() { lock_.keep(); }

    // The status check (see statusCheck): false with code() set to the code
    // to stop with.
    bool check(unsigned rules) { return statusCheck(*this, rules, &code_); }

    // The timed write of a command packet on the link; 2600 when it fails.
    bool send(const packets::Packet& packet) { return writer_.send(packet, &code_); }

    // The direct reads (readDirect, readDataBlock) run under this lock, the
    // library lock.
    platform::RecursiveLock& libraryLock() { return registry().lock(); }

    CommandWriter& writer() { return writer_; }
    ResponseReader& reader() { return reader_; }
    const LinkRef& link() const { return link_; }
    PrinterSession& session() { return session_; }
    std::uint16_t& code() { return code_; }

    // Writes the folded code through result (may be null) and returns ok.
    bool finish(bool ok, std::uint16_t* result) const {
        if (result) *result = normaliseCode(code_);
        return ok;
    }

private:
    PrinterSession& session_;
    std::uint16_t code_ = 0;
    PrinterLock lock_;
    LinkRef link_;
    CommandWriter writer_;
    ResponseReader reader_;
};

} // namespace zel
