// A conversation with a printer in umockdev's script format, one line per
// transfer: what the library is to send ("w", matched byte for byte, or with
// a share of bytes allowed to differ) and what the printer answers ("r").
// umockdev stops the test with the bytes of a write that does not match.
//
// The node is a pseudo-terminal, which keeps no transfer boundaries: two
// answers in a row would reach the library as one read, so every answer
// here follows a command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::test {

using Bytes = std::vector<std::uint8_t>;

class PrinterScript {
public:
    // The library sends exactly these bytes.
    PrinterScript& sends(const Bytes& bytes);
    // The library sends these bytes, up to `percent` percent of them
    // different (a clock's time).
    PrinterScript& sendsRoughly(const Bytes& bytes, int percent);
    // The printer answers with these bytes.
    PrinterScript& answers(const Bytes& bytes);
    // A command and its answer.
    PrinterScript& exchange(const Bytes& command, const Bytes& answer) { return sends(command).answers(answer); }
    // Another conversation after this one.
    PrinterScript& then(const PrinterScript& next) {
        text_ += next.text_;
        return *this;
    }

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// The printer's answers: a 10-byte header (kind, error class, category,
// detail, two zero bytes, mode byte, status byte, payload length
// little-endian), then the payload.
struct AnswerHeader {
    std::uint8_t status = 0;    // 0: ready
    std::uint8_t mode = 0;      // 1: stand-by
    std::uint8_t category = 0;  // of a printer error (status 0x11)
    std::uint8_t detail = 0;
};
Bytes normalAnswer(const AnswerHeader& header = {}, const Bytes& payload = {});
Bytes errorAnswer(std::uint8_t errorClass);

// The commands the tests meet: a 4-byte header (command number, command
// class, parameter length little-endian), then the parameters.
namespace commands {
inline const Bytes kGetStatus = {0x01, 0x00, 0x00, 0x00};
inline const Bytes kGetSerialNumber = {0x06, 0x00, 0x00, 0x00};
}  // namespace commands

// What the library's first listing asks of a printer it opened: its serial
// number, then it sets the printer's clock to the local time (whose bytes
// may have moved on by the time they are sent).
PrinterScript identification(const std::string& serial);

} // namespace zel::test
