// What the printer reports about one of its firmware components (1 USB
// controller firmware, 2 MAIN program, 3 DSP program): program name, program
// type, creation date and version.
#pragma once

#include "emulator/model/answer.h"

#include <array>
#include <cstdint>
#include <string>

namespace zelsim {

struct FirmwareRecord {
    std::string name;  // up to 8 characters
    std::string type;  // up to 16 characters
    std::string date;  // up to 10 characters, "YYYY/MM/DD"
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::array<std::uint8_t, 2> extra{};  // two further bytes, passed through

    bool operator==(const FirmwareRecord&) const = default;
};

// Records of a freshly started printer, components 1 to 3.
std::array<FirmwareRecord, 3> defaultFirmware();

// The 38-byte payload: name (8), type (16), date (10), each padded with
// blanks, then major, minor and the two further bytes.
Bytes firmwarePayload(const FirmwareRecord& record);

// The record a component carries after new firmware was written to it: the
// same name and type, the next version (minor + 1, carrying into major) and
// the given date (kept when empty).
FirmwareRecord nextFirmware(const FirmwareRecord& record, const std::string& date);

} // namespace zelsim
