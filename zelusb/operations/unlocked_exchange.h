// An operation's turn on the selected printer without its printer lock: the
// pass-through and test commands, whose callers keep their own traffic apart.
//
// Unlike PrinterExchange::send, send() does not discard answers waiting on
// the read pipe first. Without the printer lock, such an answer may be the
// one a locked exchange of another thread is about to read; discarding it
// would break that exchange. The price stays with the unlocked caller: an
// answer left over from earlier traffic may be read as its own, and its own
// answer is then discarded by the next locked exchange.
//
// Without a selected printer there is no link and every write fails with
// 2600.
#pragma once

#include <cstdint>
#include <mutex>

#include "zelusb/protocol/command_writer.h"
#include "zelusb/protocol/response_reader.h"
#include "zelusb/session/printer_session.h"
#include "zelusb/session/session_registry.h"

namespace zel {

class UnlockedExchange {
public:
    explicit UnlockedExchange(PrinterSession& session)
        : link_(session.selection.link.get()), writer_(link_), reader_(link_) {}

    // One direct write of the whole packet; 2600 when it fails or writes
    // nothing.
    bool send(const packets::Packet& packet) { return write(packet.data(), packet.size); }
    bool write(const std::uint8_t* data, std::uint32_t size) {
        std::uint32_t written = 0;
        return writer_.writeDirect(data, size, &written, &code_);
    }

    // The direct read of up to 512 bytes (buffer must hold 512), under the
    // library lock.
    bool readDirect(std::uint8_t* buffer, std::uint32_t* count) {
        std::lock_guard<platform::RecursiveLock> hold(registry().lock());
        return reader_.readDirect(buffer, count, &code_);
    }

    CommandWriter& writer() { return writer_; }
    ResponseReader& reader() { return reader_; }
    std::uint16_t& code() { return code_; }

private:
    std::uint16_t code_ = 0;
    LinkRef link_;
    CommandWriter writer_;
    ResponseReader reader_;
};

} // namespace zel
