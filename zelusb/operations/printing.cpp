/*
 * Finds the session's Printing part in its fixed slot, creating it with the session's colour
 * binding on demand or returning null when it is absent.
 */
#include "zelusb/operations/printing.h"

#include "zelusb/session/printer_session.h"

namespace zel {

namespace {

std::unique_ptr<SessionPart>& slotOf(PrinterSession& session) {
    return session.parts[static_cast<std::size_t>(PartSlot::Printing)];
}

} // namespace

Printing& printingOf(PrinterSession& session) { return partIn<Printing>(slotOf(session), session.libraries.colour); }

Printing* existingPrinting(PrinterSession& session) { return static_cast<Printing*>(slotOf(session).get()); }

} // namespace zel
