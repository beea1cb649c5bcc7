#include "printer-app/printer_condition.h"

#include "zelusb.h"

namespace zelprintd {

pappl_preason_t reasonsFor(unsigned short status) {
    switch (status) {
    case ZELUSB_OK: return PAPPL_PREASON_NONE;
    case ZELUSB_E_NO_PAPER: return PAPPL_PREASON_MEDIA_EMPTY;
    case ZELUSB_E_NO_RIBBON: return PAPPL_PREASON_MARKER_SUPPLY_EMPTY;
    case ZELUSB_E_PAPER_JAM: return PAPPL_PREASON_MEDIA_JAM;
    case ZELUSB_E_COVER_OPEN: return PAPPL_PREASON_DOOR_OPEN;
    case ZELUSB_E_USB:
    case ZELUSB_E_NOT_RECOGNISED:
    case ZELUSB_E_NO_SUCH_PRINTER: return PAPPL_PREASON_OFFLINE;
    // Saving power. IPP has no reason for that but on subunits, PAPPL shows
    // only its own set, and the printer takes jobs (it is woken for them).
    case ZELUSB_STANDBY: return PAPPL_PREASON_NONE;
    default: break;
    }
    if (status >= ZELUSB_BUSY && status <= ZELUSB_BUSY_7) return PAPPL_PREASON_NONE;
    if (status >= ZELUSB_PASSING_FIRST && status <= ZELUSB_PASSING_LAST) return PAPPL_PREASON_NONE;
    if (status == ZELUSB_E_PRINTER_IN_USE) return PAPPL_PREASON_NONE;  // another program prints on it
    return PAPPL_PREASON_OTHER;  // other printer errors
}

bool waitsForPrinter(unsigned short status) {
    switch (status) {
    case ZELUSB_E_PRINTER_IN_USE:
    case ZELUSB_E_NOT_RECOGNISED:
    case ZELUSB_E_NO_SUCH_PRINTER:
    case ZELUSB_STANDBY:
    case ZELUSB_E_UNDEFINED:
    case ZELUSB_E_USB: return true;
    default: break;
    }
    return (status >= ZELUSB_BUSY && status <= ZELUSB_BUSY_7) ||
           (status >= ZELUSB_E_PRINTER_FIRST && status <= ZELUSB_E_PRINTER_LAST) ||
           (status >= ZELUSB_E_CATEGORY5_BASE && status <= 4555 && status != ZELUSB_DIAGNOSIS_RUNNING);
}

} // namespace zelprintd
