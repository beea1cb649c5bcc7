// Which printer a session drives.
//
// The device watcher, on its own thread, drops the selection of a printer
// that went away (drop()): the printer's index and the reference to its link
// are the only part of a session another thread changes, and each is
// synchronised on its own (an atomic, a guarded reference). Everything else
// here is changed by the session's thread only, under the library lock when
// the watcher reads it (maxPrinters).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

#include "zelusb/protocol/printer_link.h"
#include "zelusb/session/printer_table.h"

namespace zel {

// The reference to the selected printer's link. Readers get their own
// reference, which keeps the pipes open for as long as their exchange runs,
// whatever happens to the selection meanwhile.
class SelectedLink {
public:
    LinkRef get() const {
        std::lock_guard<std::mutex> hold(guard_);
        return link_;
    }
    void set(LinkRef link) {
        LinkRef old;  // released outside the guard: it may close the pipes
        std::lock_guard<std::mutex> hold(guard_);
        old = std::exchange(link_, std::move(link));
    }
    void reset() { set(nullptr); }

private:
    mutable std::mutex guard_;
    LinkRef link_;
};

struct PrinterSelection {
    static constexpr std::uint8_t kNone = 255;

    // Changed by the device watcher too.
    std::atomic<std::uint8_t> printer{kNone};
    SelectedLink link;

    // The session's thread only.
    SerialNumber serial{};                  // of the selected printer; 0xFF bytes before one
    std::uint16_t maxPrinters = PrinterTable::kSize;  // table positions a listing visits
    std::uint16_t printersOpened = 0;       // by the first listing of the process
    bool firstDone = false;                 // the open selected the first printer

    // As a new session has it.
    void reset() {
        drop();
        serial.fill(0xFF);
        maxPrinters = PrinterTable::kSize;
        printersOpened = 0;
        firstDone = false;
    }

    // No printer selected any more; its link is let go (its pipes close once
    // no exchange uses them).
    void drop() {
        printer = kNone;
        link.reset();
    }

    // The link of the selected printer; null when none is selected.
    LinkRef selectedLink() const { return printer != kNone ? link.get() : nullptr; }
};

} // namespace zel
