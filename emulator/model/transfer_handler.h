// What the printer model offers the emulator's device side (sockets,
// connections, unplugging, the traffic log), which lies above it and drives a
// handler with what the host sends. One message on a data connection is one
// USB transfer in either direction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelsim {

using Bytes = std::vector<std::uint8_t>;

// One message to send back to the host, after delayMs milliseconds (counted
// from the previous reply of the same batch, or from the transfer that caused
// it for the first one).
struct Reply {
    Bytes bytes;
    std::uint32_t delayMs = 0;
    // Instead of sending anything, the printer is unplugged (when due): its
    // connections close, and it stays away until it is plugged back.
    bool unplug = false;
};

class TransferHandler {
public:
    virtual ~TransferHandler() = default;

    // The host wrote one transfer on `connection` of printer `printer`
    // (0-based). Returns the messages to send back on that same connection,
    // in order; an empty list sends nothing.
    virtual std::vector<Reply> onTransfer(int printer, std::uint64_t connection, const std::uint8_t* data,
                                          std::size_t size) = 0;

    // A connection of printer `printer` was closed by the host.
    virtual void onDisconnect(int printer, std::uint64_t connection) {
        (void)printer;
        (void)connection;
    }

    // A control command for printer `printer` that the device side does not
    // handle itself (it handles unplug and plug), as words of the command
    // line, e.g. {"status", "0x11"}. Returns the text to show the user;
    // throws std::invalid_argument for an unknown or malformed command.
    virtual std::string onControl(int printer, const std::vector<std::string>& words) {
        (void)printer;
        (void)words;
        throw std::invalid_argument("unknown command");
    }
};

} // namespace zelsim
