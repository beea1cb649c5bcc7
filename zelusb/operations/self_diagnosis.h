// The printer's self-diagnosis: starting a test, fetching the batch of
// results, and running a test whose answer carries its result. Locked
// exchanges; every operation writes its code through result (may be null).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

class PrinterSession;

inline constexpr std::size_t kDiagnosticResultMax = 47;  // bytes getDiagnostic hands out
inline constexpr std::size_t kAnswerPayloadMax = 290;    // largest payload of one answer

// "Self-diagnosis execution Command", acknowledged; test 1 takes no
// arguments, so both go as 0. Diagnosis mapping.
bool setDiagnostic(PrinterSession& session, std::uint8_t test, std::uint8_t first, std::uint8_t second,
                   std::uint16_t* result);

// "Batch Self-diagnosis Result acquisition Command". *length (in/out) is
// first cut to 47; that many result bytes go to buffer, or zeros when the
// answer could not be read (8000, or 2600 for a transport failure). A null
// buffer only takes and releases the printer lock; a null length with a
// buffer is refused with 1006 before anything is sent.
bool getDiagnostic(PrinterSession& session, std::uint8_t* buffer, std::uint32_t* length, std::uint16_t* result);

// "Self-diagnosis execution Command" with the values unchanged; the answer's
// payload goes to buffer, which must hold 290 bytes (no more is written).
// Codes unmapped.
bool commandDiagnostic(PrinterSession& session, std::uint8_t test, std::uint8_t first, std::uint8_t second,
                       std::uint8_t* buffer, std::uint16_t* result);

} // namespace zel
