/*
 * Supplies the firmware records a printer starts with, encodes one record into its fixed-size
 * answer payload, and derives the record a component carries after new firmware is written to it.
 */
#include "emulator/model/firmware_record.h"

#include "emulator/model/wire.h"

#include <algorithm>

namespace zelsim {

namespace {

// Blank-fills the whole field first, then copies at most `width` characters, so short text ends in
// blanks and long text is cut off.
void putText(Bytes& bytes, std::size_t offset, std::size_t width, const std::string& text) {
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), width, ' ');
    std::copy_n(text.begin(), std::min(width, text.size()), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace

std::array<FirmwareRecord, 3> defaultFirmware() {
    return {{
        {"USBCTL", "USB CONTROLLER", "2016/01/15", 0x01, 0x02, {0, 0}},
        {"MAINPRG", "MAIN PROGRAM", "2016/02/20", 0x02, 0x10, {0, 0}},
        {"DSPPRG", "DSP PROGRAM", "2016/02/22", 0x01, 0x05, {0, 0}},
    }};
}

Bytes firmwarePayload(const FirmwareRecord& record) {
    Bytes payload(wire::kFirmwareRecordSize, 0);
    putText(payload, 0, 8, record.name);
    putText(payload, 8, 16, record.type);
    putText(payload, 24, 10, record.date);
    payload[34] = record.major;
    payload[35] = record.minor;
    payload[36] = record.extra[0];
    payload[37] = record.extra[1];
    return payload;
}

FirmwareRecord nextFirmware(const FirmwareRecord& record, const std::string& date) {
    FirmwareRecord next = record;
    // Minor 0xFF wraps to 0 and carries into major, e.g. version 1.FF becomes 2.00.
    if (++next.minor == 0) ++next.major;
    if (!date.empty()) next.date = date;
    return next;
}

} // namespace zelsim
