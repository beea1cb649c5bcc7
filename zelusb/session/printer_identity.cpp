#include "zelusb/session/printer_identity.h"

#include <ctime>

#include "zelusb/protocol/command_packets.h"
#include "zelusb/protocol/command_writer.h"
#include "zelusb/protocol/response_reader.h"
#include "zelusb/session/printer_session.h"

namespace zel {

bool querySerialNumber(PrinterSession& session, int device) {
    PrinterEntry& entry = printerTable()[static_cast<std::size_t>(device)];
    session.writePipe = entry.writePipe.load();
    session.readPipe = entry.readPipe.load();
    std::uint16_t code = 0;
    if (!session.commandWriter->send(packets::getSerialNumber(), &code)) return false;
    std::uint8_t payload[ResponseReader::kAnswerMax] = {};
    std::uint32_t copied = 0;
    if (!session.responseReader->readPayload(payload, sizeof payload, &copied, &code)) return false;
    SerialNumber serial{};
    for (std::size_t i = 0; i < serial.size(); ++i) serial[i] = payload[i];
    printerTable().setSerial(static_cast<std::size_t>(device), serial);
    return true;
}

void setPrinterClock(PrinterSession& session) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::uint16_t code = 0;
    if (session.commandWriter->send(packets::setClock(local), &code)) session.responseReader->readAck(&code);
}

} // namespace zel
