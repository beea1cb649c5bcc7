/*
 * Maps a result code to a PrinterCondition by fixed values and ranges tested in order, then turns
 * the condition into the text the user reads. conditionText goes through classify, so a code's
 * text always follows the range it falls in.
 */
#include "tools/zelprint/printer_condition.h"

#include "tools/common/result_line.h"
#include "zelusb.h"

namespace zelprint {

namespace {

constexpr unsigned short kNoPaper = 2305, kNoRibbon = 2306, kPaperJam = 2307, kCoverOpen = 2309;

bool between(unsigned short code, unsigned short first, unsigned short last) {
    return code >= first && code <= last;
}

} // namespace

PrinterCondition classify(unsigned short code) {
    // A code in more than one range takes the first match. Any code that matches nothing is
    // Failed, so an unknown code is never waited on.
    if (code == ZELUSB_OK || between(code, 2200, 2216)) return PrinterCondition::Ready;
    if (between(code, ZELUSB_BUSY, 2107)) return PrinterCondition::Busy;
    if (code == ZELUSB_STANDBY) return PrinterCondition::Asleep;
    if (code == ZELUSB_E_PRINTER_IN_USE) return PrinterCondition::InUse;
    if (between(code, ZELUSB_E_PRINTER_FIRST, ZELUSB_E_PRINTER_LAST) || between(code, 3000, 4555))
        return PrinterCondition::Fault;
    return PrinterCondition::Failed;
}

std::string conditionText(unsigned short code, bool wake) {
    switch (classify(code)) {
    case PrinterCondition::Ready:
    // Empty text is what ConditionReport takes as nothing to tell.
    case PrinterCondition::Failed: return {};
    case PrinterCondition::Busy: return " is busy: waiting until it can take the sheet";
    case PrinterCondition::Asleep:
        return wake ? " is in stand-by: waking it" : " is in stand-by: waiting until it is woken (--no-wake)";
    case PrinterCondition::InUse: return " is used by another program: waiting until it is free";
    case PrinterCondition::Fault: break;
    }
    // Faults with a known remedy get their own text. Every other fault is named through resultLine
    // and waited out.
    switch (code) {
    case kNoPaper: return ": out of paper: load paper to continue";
    case kNoRibbon: return ": no ink ribbon: load a ribbon to continue";
    case kPaperJam: return ": paper jam: clear the jam to continue";
    case kCoverOpen: return ": cover open: close the cover to continue";
    default: return ": " + zeltools::resultLine(code) + ": waiting until it is cleared at the printer";
    }
}

} // namespace zelprint
