// What zelprint makes of the state a printer reports (a result code of
// zelusb_status or of a page's state): ready for a sheet, a condition to wait
// out (busy, asleep, used by another program, a fault a person at the printer
// clears), or a failure that waiting does not mend. Pure functions, so every
// code is placed without a printer.
#pragma once

#include <string>

namespace zelprint {

enum class PrinterCondition {
    Ready,   // takes a sheet (success, or a passing state)
    Busy,    // printing earlier sheets, or in a state of its own for a while
    Asleep,  // in stand-by: wakes on its button or zelusb_WakeUpStandby
    InUse,   // another program holds it (prints on it)
    Fault,   // out of paper, cover open, ...: cleared at the printer
    Failed,  // gone, USB failure, undefined answer: waiting does not help
};

PrinterCondition classify(unsigned short code);

// The line a user reads for a condition, after "printer SERIAL": " is busy:
// waiting until it can take the sheet", ": out of paper: load paper to
// continue", ... Empty for Ready and Failed.
std::string conditionText(unsigned short code, bool wake);

} // namespace zelprint
