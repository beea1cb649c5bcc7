#include "zelusb/pipeline/print_data_stream.h"

#include <algorithm>
#include <cstring>

#include "zelusb/protocol/command_writer.h"
#include "zelusb/session/printer_session.h"

namespace zel {

void PrintDataStream::reset() {
    queued_ = 0;
    session_.packet.freeCount = session_.packet.capacity;
}

bool PrintDataStream::flush() {
    PacketBuffer& packet = session_.packet;
    const std::uint32_t filled = packet.capacity - packet.freeCount;
    if (filled == 0) return true;
    CommandWriter writer(session_.link.get());
    std::uint32_t written = 0;
    std::uint16_t code = 0;
    const bool ok = writer.writeDirect(packet.data.get(), filled, &written, &code);
    written = std::min(written, filled);
    // What the printer did not take moves to the front of the packet.
    std::memmove(packet.data.get(), packet.data.get() + written, filled - written);
    packet.freeCount += written;
    return ok && written == filled;
}

ResultCode PrintDataStream::send(const std::uint8_t* data, std::size_t bytes) {
    PacketBuffer& packet = session_.packet;
    if (!data || bytes == 0) return kResultOk;
    if (!packet.data) return kResultPrinterIo;
    while (bytes > 0) {
        const std::size_t take = std::min<std::size_t>(bytes, packet.freeCount);
        std::memcpy(packet.data.get() + (packet.capacity - packet.freeCount), data, take);
        packet.freeCount -= static_cast<std::uint32_t>(take);
        queued_ += take;
        data += take;
        bytes -= take;
        if ((packet.freeCount == 0 || queued_ >= pageTotal_) && !flush()) return kResultPrinterIo;
    }
    return kResultOk;
}

} // namespace zel
