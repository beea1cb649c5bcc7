#include "zelusb/pipeline/print_data_stream.h"

#include <algorithm>
#include <cstring>

#include "zelusb/protocol/command_writer.h"
#include "zelusb/protocol/transport.h"

namespace zel {

void PrintDataStream::reset() {
    queued_ = 0;
    packet_.freeCount = packet_.capacity;
    recordLock_.reset();
}

void PrintDataStream::recordTo(std::shared_ptr<platform::NamedMutex> lock, std::uint8_t printId) {
    recordLock_ = std::move(lock);
    phase_ = {static_cast<std::uint32_t>(pageTotal_), printId};
    if (recordLock_) recordDataPhase(*recordLock_, phase_);
}

// One direct write. What the printer did not take goes to the front of the
// packet buffer, which holds nothing else then: `data` is either the packet
// buffer's own content or comes while the packet buffer is empty.
bool PrintDataStream::writeOut(const std::uint8_t* data, std::uint32_t size, int timeoutMs) {
    PacketBuffer& packet = packet_;
    CommandWriter writer(link_.get());
    std::uint32_t written = 0;
    std::uint16_t code = 0;
    const bool ok = writer.writeDirect(data, size, &written, &code, timeoutMs);
    written = std::min(written, size);
    if (recordLock_) {
        phase_.bytesLeft -= std::min(written, phase_.bytesLeft);
        recordDataPhase(*recordLock_, phase_);
        if (phase_.bytesLeft == 0) recordLock_.reset();
    }
    std::memmove(packet.data.get(), data + written, size - written);
    packet.freeCount = packet.capacity - (size - written);
    return ok && written == size;
}

bool PrintDataStream::flush(int timeoutMs) {
    const PacketBuffer& packet = packet_;
    const std::uint32_t filled = packet.capacity - packet.freeCount;
    return filled == 0 || writeOut(packet.data.get(), filled, timeoutMs);
}

ResultCode PrintDataStream::send(const std::uint8_t* data, std::size_t bytes) {
    PacketBuffer& packet = packet_;
    if (!data || bytes == 0) return kResultOk;
    if (!packet.data) return kResultPrinterIo;
    const int timeoutMs = ioTimeoutMs();
    while (bytes > 0) {
        const auto take = static_cast<std::uint32_t>(std::min<std::size_t>(bytes, packet.freeCount));
        const bool due = take == packet.freeCount || queued_ + take >= pageTotal_;
        queued_ += take;
        if (due && packet.freeCount == packet.capacity) {
            // A whole packet, or the page's last bytes, with nothing waiting
            // before them: the same write, straight from the caller's bytes.
            if (!writeOut(data, take, timeoutMs)) return kResultPrinterIo;
        } else {
            std::memcpy(packet.data.get() + (packet.capacity - packet.freeCount), data, take);
            packet.freeCount -= take;
            if (due && !flush(timeoutMs)) return kResultPrinterIo;
        }
        data += take;
        bytes -= take;
    }
    return kResultOk;
}

} // namespace zel
