// A printer link wired to the test instead of a printer: its write and read
// pipe are one end of a SEQPACKET socket pair (one message is one transfer,
// as with an emulated printer); the test plays the printer on the other end.
// A session with that link selected comes with it.
//
// Every link starts with the time-out flags of the process cleared, so that a
// case does not see what the cases before it in the same process left there.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "zelusb/protocol/command_writer.h"
#include "zelusb/protocol/printer_link.h"
#include "zelusb/protocol/response_reader.h"
#include "zelusb/protocol/transport.h"
#include "zelusb/session/printer_session.h"

namespace zel::test {

using Bytes = std::vector<std::uint8_t>;

// Clears what transfers leave behind in the process.
inline void freshTransferState() {
    zel::readTimedOut = false;
    zel::writeTimedOut = false;
}

class FakeLink {
public:
    FakeLink() {
        freshTransferState();
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
        printer_ = fds[1];
        link = std::make_shared<const PrinterLink>(fds[0], fds[0], 0, [this](int fd) {
            ++closes;
            ::close(fd);
        });
        session.selection.link.set(link);
    }
    ~FakeLink() {
        joinResponder();
        closeHost();
        if (printer_ >= 0) close(printer_);
    }
    FakeLink(const FakeLink&) = delete;
    FakeLink& operator=(const FakeLink&) = delete;

    CommandWriter writer() const { return CommandWriter(link); }
    ResponseReader reader() const { return ResponseReader(link); }
    int hostEnd() const { return link ? link->writePipe() : -1; }

    // The printer sends one transfer.
    void answer(const Bytes& bytes) {
        if (send(printer_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("send");
    }
    // The printer answers the next command the host sends (within 5 s), as
    // a printer does: after the command, never before it.
    void answerNextCommand(const Bytes& bytes) { answerNextCommands({bytes}); }
    // The printer answers the next commands, one answer each, in order.
    void answerNextCommands(std::vector<Bytes> answers) {
        joinResponder();
        responder_ = std::thread([this, answers = std::move(answers)] {
            for (const Bytes& bytes : answers) {
                pollfd p{printer_, POLLIN, 0};
                if (poll(&p, 1, 5000) != 1) return;
                heard_.push_back(take());
                answer(bytes);
            }
        });
    }
    // The next transfer the host wrote, or nothing.
    Bytes received() {
        joinResponder();
        if (!heard_.empty()) {
            Bytes first = heard_.front();
            heard_.pop_front();
            return first;
        }
        return take();
    }
    // The printer goes away.
    void unplug() {
        close(printer_);
        printer_ = -1;
    }
    // Every holder lets the link go: its pipe closes.
    void closeHost() {
        session.selection.link.reset();
        link.reset();
    }
    int printerEnd() const { return printer_; }

    int closes = 0;  // pipe closes the link made
    LinkRef link;
    PrinterSession session;

private:
    Bytes take() {
        Bytes buffer(65536);
        const ssize_t n = recv(printer_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buffer;
    }
    void joinResponder() {
        if (responder_.joinable()) responder_.join();
    }

    int printer_ = -1;
    std::thread responder_;
    std::deque<Bytes> heard_;  // commands the responder took, written only by it while it runs
};

// A test on a FakeLink whose session has printer 0 selected: device 0 in the
// printer table with a lock of its own, and 200 ms for every transfer, so
// that a silent printer costs little.
class SelectedPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZELUSB_IO_TIMEOUT_MS", "200", 1);
        printerTable().reset(0);
        printerTable().setDevice(0, 0);
        printerTable().setMutex(0, platform::NamedMutex::open(lockName_));
        link.session.selection.printer = 0;
    }
    void TearDown() override { printerTable().reset(0); }

    FakeLink link;

private:
    const std::string lockName_ = "fake-link-test-" + std::to_string(getpid());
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
