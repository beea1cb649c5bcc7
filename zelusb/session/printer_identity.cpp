/*
 * Holds the two exchanges the enumeration runs on a newly found printer's link: reading its serial
 * number and setting its clock.
 */
#include "zelusb/session/printer_identity.h"

#include <ctime>

#include "zelusb/protocol/command_packets.h"
#include "zelusb/protocol/command_writer.h"
#include "zelusb/protocol/response_reader.h"

namespace zel {

std::optional<SerialNumber> querySerialNumber(const LinkRef& link) {
    std::uint16_t code = 0;
    if (!CommandWriter(link).send(packets::getSerialNumber(), &code)) return std::nullopt;
    // Zero-filled, so any serial byte the answer does not reach reads as zero.
    std::uint8_t payload[ResponseReader::kAnswerMax] = {};
    std::uint32_t copied = 0;
    if (!ResponseReader(link).readPayload(payload, sizeof payload, &copied, &code)) return std::nullopt;
    SerialNumber serial{};
    for (std::size_t i = 0; i < serial.size(); ++i) serial[i] = payload[i];
    return serial;
}

void setPrinterClock(const LinkRef& link) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::uint16_t code = 0;
    // The acknowledgement is read only when the command went out, and its code is dropped.
    if (CommandWriter(link).send(packets::setClock(local), &code)) ResponseReader(link).readAck(&code);
}

} // namespace zel
