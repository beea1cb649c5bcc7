// How the bytes of a printer answer become a result code. Pure functions
// over the bytes received; a byte beyond those received reads as 0.
//
// Answer layout: 0 kind (1 normal, 2 error), 1 error class, 2 category,
// 3 detail, 6 mode byte, 7 status byte, 8..9 payload length (little-endian),
// 10.. payload. It is well formed when exactly payload length + 10 bytes
// arrived.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel::answers {

inline constexpr std::size_t kHeaderSize = 10;
inline constexpr std::uint8_t kNormal = 1;
inline constexpr std::uint8_t kError = 2;

// Offsets the readers look at.
inline constexpr std::size_t kKind = 0;
inline constexpr std::size_t kErrorClass = 1;
inline constexpr std::size_t kCategory = 2;
inline constexpr std::size_t kDetail = 3;
inline constexpr std::size_t kModeByte = 6;
inline constexpr std::size_t kStatusByte = 7;
inline constexpr std::size_t kFirstJobState = 45;
inline constexpr std::size_t kSecondJobState = 53;

struct Outcome {
    bool ok;
    std::uint16_t code;
};

inline std::uint8_t byteAt(const std::uint8_t* answer, std::size_t received, std::size_t offset) {
    return offset < received ? answer[offset] : 0;
}

std::uint16_t payloadLength(const std::uint8_t* answer, std::size_t received);
bool wellFormed(const std::uint8_t* answer, std::size_t received);

// The code of a printer error by category and detail.
std::uint16_t detailCode(std::uint8_t category, std::uint8_t detail);

// An error answer, by its error class.
Outcome errorRules(const std::uint8_t* answer, std::size_t received);
// A normal answer, by its status byte.
Outcome statusRules(const std::uint8_t* answer, std::size_t received);
// A normal answer read for a job state, by its status byte.
Outcome stateRules(const std::uint8_t* answer, std::size_t received);

// A normal status answer after the status rules succeeded: busy when both job
// records are active, then (with standbyTest) stand-by when the mode byte is 1.
Outcome busyAndStandbyTests(const std::uint8_t* answer, std::size_t received, bool standbyTest);

} // namespace zel::answers
