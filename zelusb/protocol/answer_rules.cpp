/*
 * Turns the bytes of a printer answer into an Outcome: an ok flag and a result code. Every reader
 * goes through byteAt, so a short answer reads as zeros and nothing past what arrived is read.
 * errorRules decides error answers by their class byte. statusRules and stateRules decide normal
 * answers by their status byte. busyAndStandbyTests runs only after statusRules has succeeded, and
 * detailCode maps a category and detail pair for both rule sets.
 */
#include "zelusb/protocol/answer_rules.h"

#include "zelusb.h"

namespace zel::answers {

// Byte 8 is the low byte, so bytes 0x04 0x01 read as 260; a missing byte counts as 0.
std::uint16_t payloadLength(const std::uint8_t* answer, std::size_t received) {
    return static_cast<std::uint16_t>(byteAt(answer, received, 8) | (byteAt(answer, received, 9) << 8));
}

bool wellFormed(const std::uint8_t* answer, std::size_t received) {
    // The sum is computed in size_t, so a payload length of 0xFFFF does not wrap and needs exactly
    // 65545 bytes. A payload of 4 needs exactly 14 bytes; 13 or 15 bytes fail.
    return received >= kHeaderSize && received == payloadLength(answer, received) + kHeaderSize;
}

// Categories 1 to 5 add the detail to a base, so category 2 with detail 7 gives 4107. Category 6
// uses the table below, and any detail not listed there, like any other category, gives
// ZELUSB_E_UNDEFINED.
std::uint16_t detailCode(std::uint8_t category, std::uint8_t detail) {
    switch (category) {
    case 1: return static_cast<std::uint16_t>(4000 + detail);
    case 2: return static_cast<std::uint16_t>(4100 + detail);
    case 3: return static_cast<std::uint16_t>(4200 + detail);
    case 4: return static_cast<std::uint16_t>(4300 + detail);
    case 5: return static_cast<std::uint16_t>(3000 + detail);
    case 6:
        switch (detail) {
        case 1: return 2309;
        case 2: return 2310;
        case 3: return 2307;
        case 4: return 2306;
        case 5: return 2308;
        case 6: return 2303;
        case 7: return 2304;
        case 8: return 2305;
        case 9: return 2315;
        case 13: return 2316;
        case 14: return 2317;
        case 15: return 2318;
        default: return ZELUSB_E_UNDEFINED;
        }
    default: return ZELUSB_E_UNDEFINED;
    }
}

namespace {

Outcome detail(const std::uint8_t* answer, std::size_t received) {
    return {false, detailCode(byteAt(answer, received, kCategory), byteAt(answer, received, kDetail))};
}

// "1" to "7": the seven particular busy states.
bool particularBusy(std::uint8_t c) { return c >= 0x31 && c <= 0x37; }

// "a" to "j" and "k" to "o": passing states; 2210 and 2211 are never used.
std::uint16_t passingCode(std::uint8_t c) {
    // 'a' (0x61) to 'j' give 2200 to 2209, and 'k' (0x6B) to 'o' give 2212 to 2216. Callers pass
    // only 0x61 to 0x6F.
    return static_cast<std::uint16_t>(c <= 0x6A ? 2200 + (c - 0x61) : 2212 + (c - 0x6B));
}

} // namespace

Outcome errorRules(const std::uint8_t* answer, std::size_t received) {
    const std::uint8_t errorClass = byteAt(answer, received, kErrorClass);
    if (errorClass == 0x01) return {false, ZELUSB_E_PARAMETER};
    if (errorClass >= 0x02 && errorClass <= 0x05) return {false, ZELUSB_E_USB};
    if (errorClass == 0x11) return detail(answer, received);
    if (errorClass == 0x21) return {false, ZELUSB_BUSY};
    // Classes 0x31 to 0x37 map to 2101 to 2107, so 0x33 gives 2103.
    if (particularBusy(errorClass)) return {false, static_cast<std::uint16_t>(2101 + (errorClass - 0x31))};
    // In an error answer the range 0x61 to 0x6F means busy, not a passing code as it does in
    // statusRules.
    if (errorClass >= 0x61 && errorClass <= 0x6F) return {false, ZELUSB_BUSY};
    if (errorClass == 0xFD) return {false, ZELUSB_E_ANSWER_FD};
    return {false, ZELUSB_E_UNDEFINED};
}

Outcome statusRules(const std::uint8_t* answer, std::size_t received) {
    const std::uint8_t status = byteAt(answer, received, kStatusByte);
    // Only status 0 and the passing range report ok; every other status fails.
    if (status == 0x00) return {true, ZELUSB_OK};
    if (status == 0x11) return detail(answer, received);
    if (status == 0x21) return {false, ZELUSB_BUSY};
    if (particularBusy(status)) return {false, static_cast<std::uint16_t>(2101 + (status - 0x31))};
    if (status >= 0x61 && status <= 0x6F) return {true, passingCode(status)};
    return {false, ZELUSB_E_UNDEFINED};
}

Outcome stateRules(const std::uint8_t* answer, std::size_t received) {
    const std::uint8_t status = byteAt(answer, received, kStatusByte);
    if (status >= 0x61 && status <= 0x6F) return {true, passingCode(status)};
    // This never fails: a status outside the passing range gives ZELUSB_JOB_NO_STATE, not an
    // error.
    return {true, ZELUSB_JOB_NO_STATE};
}

Outcome busyAndStandbyTests(const std::uint8_t* answer, std::size_t received, bool standbyTest) {
    // Both job records must be nonzero. An answer shorter than 54 bytes reads byte 53 as 0, so it
    // is never busy. Busy is tested before stand-by, so a busy printer that is also in stand-by
    // reports busy.
    if (byteAt(answer, received, kFirstJobState) != 0 && byteAt(answer, received, kSecondJobState) != 0)
        return {false, ZELUSB_BUSY};
    if (standbyTest && byteAt(answer, received, kModeByte) == 1) return {false, ZELUSB_STANDBY};
    return {true, ZELUSB_OK};
}

} // namespace zel::answers
