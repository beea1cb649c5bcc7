// The read side of the printer protocol: one answer is one read of the read
// pipe of the link the reader was made for, with the transfer time limit; the readers
// check and decode it (answer_rules.h) and copy what the caller asked for,
// never beyond the bytes received or the room the caller gave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zelusb/protocol/answer_rules.h"
#include "zelusb/protocol/printer_link.h"
#include "zelusb/protocol/transport.h"

namespace zel {

class ResponseReader {
public:
    static constexpr std::size_t kAnswerMax = 300;  // bytes one answer read takes
    static constexpr std::size_t kBlockMax = 512;   // bytes one direct read takes

    // Holds the link for the reader's life. Without a link every read fails
    // with 2600.
    explicit ResponseReader(LinkRef link) : link_(std::move(link)) {}

    // The timed read: one read of up to 300 bytes into buffer (which must
    // hold 300). 1 with code 0; 0 with 2600 when it failed, timed out or
    // delivered nothing.
    bool readAnswer(std::uint8_t* buffer, std::uint32_t* count, std::uint16_t* result);

    // The direct read: one read of up to 512 bytes (buffer must hold 512). A
    // read of 0 bytes succeeds. The caller holds the library lock, which
    // keeps opens, closes and listings out while the printer answers.
    bool readDirect(std::uint8_t* buffer, std::uint32_t* count, std::uint16_t* result);
    // The same within timeoutMs.
    bool readDirect(std::uint8_t* buffer, std::uint32_t* count, std::uint16_t* result, int timeoutMs);

    bool readAck(std::uint16_t* result);
    bool readStatus(std::uint16_t* result);
    bool readProbeStatus(std::uint16_t* result);
    bool readState(std::uint16_t* result);
    // All bytes received, header included.
    bool readWholeAnswer(std::uint8_t* out, std::size_t room, std::uint32_t* copied, std::uint16_t* result);
    // The payload.
    bool readPayload(std::uint8_t* out, std::size_t room, std::uint32_t* copied, std::uint16_t* result);
    // The payload and the payload length the answer states.
    bool readPayloadAndLength(std::uint8_t* out, std::size_t room, std::uint32_t* copied,
                              std::uint32_t* payloadLength, std::uint16_t* result);
    // The first two payload bytes: how many data bytes follow in blocks.
    bool readDataSize(std::uint16_t* size, std::uint16_t* result);
    // One data block (byte 1: its data count, data from byte 2) read
    // directly (under the caller's library lock, like readDirect); its data goes to out. The verifying form reports 2600, with
    // flag 1, when byte 1 differs from the data count.
    bool readDataBlock(std::uint8_t* out, std::size_t room, std::uint32_t* copied, bool verify,
                       std::uint16_t* result);
    // The same within timeoutMs (callers that read many blocks give them one
    // deadline).
    bool readDataBlock(std::uint8_t* out, std::size_t room, std::uint32_t* copied, bool verify,
                       std::uint16_t* result, int timeoutMs);

private:
    struct Answer {
        std::uint8_t bytes[kAnswerMax];
        std::uint32_t count = 0;
        bool lengthOk = false;
    };
    // Reads one answer and applies the length check. False when the read failed.
    bool take(Answer& answer, std::uint16_t* result);
    static bool carriesStatus(const Answer& answer);
    // Writes the code of a decoded answer and returns its ok.
    bool settle(const Answer& answer, answers::Outcome outcome, std::uint16_t* result) const;
    bool readStatusLike(bool standbyTest, std::uint16_t* result);
    bool copyOut(bool payloadOnly, std::uint8_t* out, std::size_t room, std::uint32_t* copied,
                 std::uint32_t* payloadLength, std::uint16_t* result);

    int pipe() const { return link_ ? link_->readPipe() : -1; }
    std::string_view name() const { return link_ ? std::string_view(link_->name()) : "no printer"; }
    // The diagnostics of one read, called when the channel is on: its failure,
    // or at the exchanges level what arrived.
    void diagnoseRead(const char* operation, IoOutcome outcome, const std::uint8_t* bytes, std::size_t got) const;

    LinkRef link_;
};

} // namespace zel
