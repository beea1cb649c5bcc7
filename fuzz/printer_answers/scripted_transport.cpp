// The transport of the printer-answers fuzz target: the functions of
// zelusb/protocol/transport.h on the scripted printer (scripted_printer.h).
// Linked ahead of the protocol library, they take the place of its
// transport.cpp, whose every definition is given here.
#include <algorithm>
#include <cstring>

#include "scripted_printer.h"
#include "zelusb/protocol/transport.h"

namespace zel {

std::atomic<bool> writeTimedOut{false};
std::atomic<bool> readTimedOut{false};

namespace {

thread_local const char* lastFailure = "";

} // namespace

int ioTimeoutMs() { return 60000; }

bool makeNonBlocking(int fd) { return fd == fuzzing::kScriptedPipe; }

IoOutcome writeAll(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written, int) {
    written = 0;
    if (fd != fuzzing::kScriptedPipe || fuzzing::scriptedPrinter().hungUp()) {
        lastFailure = "write: Broken pipe (EPIPE)";
        return IoOutcome::Failed;
    }
    fuzzing::scriptedPrinter().written(data, size);
    written = size;
    return IoOutcome::Ok;
}

// The scripted printer sends nothing that nobody reads.
int discardPending(int, int) { return 0; }

IoOutcome readOnce(int fd, std::uint8_t* buffer, std::size_t capacity, std::size_t& got, int) {
    got = 0;
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    const auto read = fd == fuzzing::kScriptedPipe ? fuzzing::scriptedPrinter().next(bytes, length)
                                                   : fuzzing::ScriptedPrinter::Read::HungUp;
    switch (read) {
    case fuzzing::ScriptedPrinter::Read::TimedOut:
        lastFailure = "timed out";
        return IoOutcome::TimedOut;
    case fuzzing::ScriptedPrinter::Read::HungUp:
        lastFailure = "poll: the device hung up (unplugged?)";
        return IoOutcome::Failed;
    case fuzzing::ScriptedPrinter::Read::Transfer:
        break;
    }
    // One transfer per read; what does not fit is lost, as on an emulated
    // printer.
    got = std::min(length, capacity);
    if (got) std::memcpy(buffer, bytes, got);
    return IoOutcome::Ok;
}

std::string lastIoFailure() { return lastFailure; }

} // namespace zel
