// The result-code mappings maintenance operations apply after their exchange.
// Codes 2601..2605 are the transport's detailed failures: no transport reports
// them today, and these mappings keep them from ever reaching a caller (the
// list in zelusb/result_codes.def; the result codes test holds them to it).
#pragma once

#include <cstdint>

#include "zelusb.h"
#include "zelusb/operations/status_query.h"

namespace zel {

// Parameters and EEPROM: 2601 becomes 1006; every other code stays.
constexpr std::uint16_t parameterMapping(std::uint16_t code) {
    return code == 2601 ? std::uint16_t{ZELUSB_E_PARAMETER} : code;
}

// Transport failures 2600..2605 become 2600.
constexpr std::uint16_t transportMapping(std::uint16_t code) { return normaliseCode(code); }

// Self-diagnosis: 2601 becomes 1006, 2600 and 2602..2605 become 2600.
constexpr std::uint16_t diagnosisMapping(std::uint16_t code) {
    return transportMapping(parameterMapping(code));
}

} // namespace zel
