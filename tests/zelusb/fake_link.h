// A session wired to the test instead of a printer: its write and read pipe
// are one end of a SEQPACKET socket pair (one message is one transfer, as
// with an emulated printer); the test plays the printer on the other end.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "zelusb/protocol/command_writer.h"
#include "zelusb/protocol/response_reader.h"
#include "zelusb/protocol/transport.h"
#include "zelusb/session/printer_session.h"

namespace zel::test {

using Bytes = std::vector<std::uint8_t>;

class FakeLink {
public:
    FakeLink() {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
        host_ = fds[0];
        printer_ = fds[1];
        makeNonBlocking(host_);
        session.commandWriter = std::make_unique<CommandWriter>(session);
        session.responseReader = std::make_unique<ResponseReader>(session);
        session.writePipe = host_;
        session.readPipe = host_;
    }
    ~FakeLink() {
        closeHost();
        if (printer_ >= 0) close(printer_);
    }

    // The printer sends one transfer.
    void answer(const Bytes& bytes) {
        if (send(printer_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("send");
    }
    // The next transfer the host wrote, or nothing.
    Bytes received() {
        Bytes buffer(65536);
        const ssize_t n = recv(printer_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buffer;
    }
    // The printer goes away.
    void unplug() {
        close(printer_);
        printer_ = -1;
    }
    void closeHost() {
        if (host_ >= 0) close(host_);
        host_ = -1;
    }
    int printerEnd() const { return printer_; }

    PrinterSession session;

private:
    int host_ = -1;
    int printer_ = -1;
};

// A normal answer (kind 1) with status byte and payload.
inline Bytes normalAnswer(std::uint8_t status, const Bytes& payload = {}) {
    Bytes a(10 + payload.size(), 0);
    a[0] = 1;
    a[7] = status;
    a[8] = static_cast<std::uint8_t>(payload.size());
    a[9] = static_cast<std::uint8_t>(payload.size() >> 8);
    std::copy(payload.begin(), payload.end(), a.begin() + 10);
    return a;
}

// An error answer (kind 2).
inline Bytes errorAnswer(std::uint8_t errorClass, std::uint8_t category = 0, std::uint8_t detail = 0) {
    return {2, errorClass, category, detail, 0, 0, 0, 0, 0, 0};
}

} // namespace zel::test
