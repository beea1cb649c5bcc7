// Commands and data the caller makes up: the universal command (locked), and
// raw packets and raw data written as they are (unlocked). Every operation
// writes its code through result (may be null).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

class PrinterSession;

inline constexpr std::size_t kRawAnswerSize = 512;        // most bytes one raw answer delivers
inline constexpr std::size_t kUniversalAnswerSize = 256;  // room of the universal answer buffer

// "Universal Command" carrying count bytes (above 250: 1006, nothing sent);
// the caller holds the library lock. On a read answer, n = the stated
// payload length modulo 256 bytes go to answer (which must hold 256) and n to
// *answerLength; payload bytes that did not arrive read 0. Codes unmapped.
bool universalCommand(PrinterSession& session, const std::uint8_t* bytes, std::uint8_t count,
                      std::uint8_t* answer, std::uint8_t* answerLength, std::uint16_t* result);

// Writes the caller's packet unchanged, then reads one raw answer of up to
// 512 bytes into answer (null: not copied) and its size into *answerLength.
// A missing packet, a count of 0 or less, a failed write or a failed read:
// 2600.
bool sendCommand(PrinterSession& session, const std::uint8_t* packet, std::int64_t count, std::uint8_t* answer,
                 std::uint32_t* answerLength, std::uint16_t* result);

// Writes count bytes in pieces of at most 4096; the first failed piece stops
// with 2600. A count of 0 or less writes nothing and returns false without a
// code; data missing for a positive count: 1006.
bool sendRawData(PrinterSession& session, const std::uint8_t* data, std::int64_t count, std::uint16_t* result);

} // namespace zel
