// The two exchanges the enumeration has with a newly found printer. Both act
// on the printer's link directly; no session is involved.
#pragma once

#include <optional>

#include "zelusb/protocol/printer_link.h"
#include "zelusb/session/printer_table.h"

namespace zel {

// Asks the printer for its serial number ("Get Serial No. Command", answer
// read with the payload reader): the first 8 payload bytes, or nothing when
// the exchange failed.
std::optional<SerialNumber> querySerialNumber(const LinkRef& link);

// Sets the printer's clock to the host's local time and reads the
// acknowledgement; the outcome is ignored by the enumeration.
void setPrinterClock(const LinkRef& link);

} // namespace zel
