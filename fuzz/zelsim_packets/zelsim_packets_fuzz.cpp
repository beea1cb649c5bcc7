// Fuzz target: what zelsim parses from its clients, through the printer
// model as the server drives it. The input is a sequence of events for a
// model of two printers:
//
//   byte k, k % 4 ==
//     0  a transfer on a data connection: printer (k >> 2) & 1, connection
//        (k >> 3) & 3; then a 16-bit little-endian length (low 13 bits) and
//        the transfer's bytes (cut at the end of the input)
//     1  a control request message as a client of the control socket sends
//        it, 16-bit length (low 10 bits) and bytes; decoded and, when it
//        decodes, run
//     2  the clock moves on by a 16-bit number times 8 milliseconds
//     3  the host closes connection (k >> 3) & 3 of printer (k >> 2) & 1
//
// Nothing is saved (no output directory); time is the model's clock only.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "emulator/device/control_channel.h"
#include "emulator/model/printer_model.h"

namespace {

class Events {
public:
    Events(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t u16() {
        const std::uint8_t low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }
    // The next `length` bytes, fewer at the end of the input.
    const std::uint8_t* take(std::size_t& length) {
        if (length > size_ - at_) length = size_ - at_;
        const std::uint8_t* bytes = data_ + at_;
        at_ += length;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zelsim::SteadyTime now = zelsim::SteadyTime{} + std::chrono::hours(100);
    zelsim::ModelOptions options;
    options.printers = 2;
    zelsim::PrinterModel model(options, [&now] { return now; });
    Events events(data, size);
    while (!events.done()) {
        const std::uint8_t k = events.byte();
        const int printer = (k >> 2) & 1;
        const std::uint64_t connection = (k >> 3) & 3;
        switch (k % 4) {
        case 0: {
            std::size_t length = events.u16() & 0x1FFF;
            const std::uint8_t* bytes = events.take(length);
            model.onTransfer(printer, connection, bytes, length);
            break;
        }
        case 1: {
            std::size_t length = events.u16() & 0x3FF;
            const std::uint8_t* bytes = events.take(length);
            const auto request = zelsim::decodeControlRequest(std::string(bytes, bytes + length));
            if (!request) break;
            try {
                model.onControl(request->printer, request->words);
            } catch (const std::invalid_argument&) {
                // refused: the client is told so
            }
            break;
        }
        case 2: now += std::chrono::milliseconds(events.u16() * 8); break;
        default: model.onDisconnect(printer, connection);
        }
    }
    return 0;
}
