// The printer of the printer-answers fuzz target: it answers every read the
// library makes with the next transfer of a script taken from the fuzz
// input, at once. Once the script is used up the printer has hung up: reads
// and writes fail at once, as on an unplugged printer, so a short script ends
// the exchange without waiting for a time limit.
//
// The library's transport (zelusb/protocol/transport.h) is replaced in this
// program by scripted_transport.cpp, which moves bytes to and from this
// printer instead of a pipe: everything above the transport (the readers,
// the answer rules, the operations) is the library's own code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace fuzzing {

// The descriptor number of both pipes of the scripted printer's link.
inline constexpr int kScriptedPipe = 1000;

class ScriptedPrinter {
public:
    // The script: transfers, each a 16-bit little-endian header and its
    // bytes. Header 0xFFFF is a read that times out; otherwise its low 11 bits
    // are the transfer's length (a transfer that would run past the end of
    // the script is cut there). The script is not copied: it must outlive
    // its use.
    void load(const std::uint8_t* script, std::size_t size);

    enum class Read { Transfer, TimedOut, HungUp };
    // The printer's next transfer.
    Read next(const std::uint8_t*& bytes, std::size_t& length);

    // True once the script is used up.
    bool hungUp() const { return !live_ && at_ >= size_; }

    // The host wrote a transfer.
    void written(const std::uint8_t* bytes, std::size_t length);

    // Seeds: from now on a live printer answers (the script is ignored), and
    // every transfer read is recorded in the script's form, a read that
    // found no answer as a time-out; recorded() is the script that replays
    // the exchange. The host's transfers are kept in order too.
    using Bytes = std::vector<std::uint8_t>;
    using LivePrinter = std::function<std::vector<Bytes>(const std::uint8_t*, std::size_t)>;
    void goLive(LivePrinter printer) { live_ = std::move(printer); }
    void clearRecording();
    const Bytes& recorded() const { return recorded_; }
    const std::vector<Bytes>& hostTransfers() const { return hostTransfers_; }

private:
    Read nextLive(const std::uint8_t*& bytes, std::size_t& length);

    LivePrinter live_;
    std::deque<Bytes> pending_;
    Bytes current_;
    Bytes recorded_;
    std::vector<Bytes> hostTransfers_;

    const std::uint8_t* script_ = nullptr;
    std::size_t size_ = 0;
    std::size_t at_ = 0;
};

ScriptedPrinter& scriptedPrinter();

} // namespace fuzzing
