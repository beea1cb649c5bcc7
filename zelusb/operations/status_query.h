// The status query of the selected printer, the status check other
// operations run before their own command, and the normalisation of codes.
#pragma once

#include <cstdint>

namespace zel {

class PrinterSession;
class PrinterExchange;

// Takes the printer lock, sends "Get Status Command" on the selected
// printer's link, reads the answer with ReadStatus, normalises the code and
// releases the lock. 1 with 0 when the printer is ready; 0 with the lock's
// code or the printer's condition.
bool queryStatus(PrinterSession& session, std::uint16_t* result);

// The same inside an operation's exchange, which holds the lock already. The
// query keeps its own code; the exchange's stays as it was.
bool queryStatus(PrinterExchange& x, std::uint16_t* result);

// Which rules of the status check an operation applies.
enum StatusRules : unsigned {
    kStopWhenUnreachable = 1,  // 2000 or 2600..2605: stop with 2600
    kStopInStandby = 2,        // 2150: stop with 2150
};

// Runs the status query inside an operation's exchange. True to go on; false
// with *result set to the code to stop with.
bool statusCheck(PrinterExchange& x, unsigned rules, std::uint16_t* result);

// 2600..2605 become 2600; every other code stays.
constexpr std::uint16_t normaliseCode(std::uint16_t code) {
    return code >= 2600 && code <= 2605 ? 2600 : code;
}

} // namespace zel
