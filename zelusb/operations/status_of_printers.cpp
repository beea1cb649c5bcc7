/*
 * Queries the status of each listed printer by pointing the session's selection at that printer in
 * turn. Afterwards it puts back the selection that was in force before, provided one was valid.
 */
#include "zelusb/operations/status_of_printers.h"

#include "zelusb.h"
#include "zelusb/operations/status_query.h"
#include "zelusb/session/printer_session.h"

namespace zel {

// The loop ends at the first 255 or after ZELUSB_LIST_SIZE entries, whichever comes first. Codes
// beyond that point are left untouched.
bool statusOfPrinters(PrinterSession& session, const std::uint8_t list[128], std::uint16_t codes[128]) {
    const std::uint8_t before = session.selection.printer.load();
    const LinkRef linkBefore = session.selection.link.get();
    bool anyReady = false;
    for (int i = 0; i < ZELUSB_LIST_SIZE && list[i] != ZELUSB_NO_PRINTER_INDEX; ++i) {
        // The code is preset to not-recognised, so an index whose printer is not open keeps 2000
        // and is skipped.
        codes[i] = ZELUSB_E_NOT_RECOGNISED;
        if (!printerTable().open(list[i])) continue;
        session.selection.printer = list[i];
        session.selection.link.set(printerTable().link(list[i]));
        queryStatus(session, &codes[i]);
        anyReady = anyReady || codes[i] == ZELUSB_OK;
    }
    // A saved index at or above PrinterTable::kSize counts as no earlier selection. In that case
    // nothing is restored and the last printer queried stays selected.
    if (before < PrinterTable::kSize) {
        session.selection.printer = before;
        session.selection.link.set(linkBefore);
    }
    return anyReady;
}

} // namespace zel
