// Waiting for the selected printer: until it can take a sheet (busy with
// earlier sheets, in stand-by, out of paper, used by another program), and
// until it reports a sheet done. Each wait has its own limit, tells the user
// once per change why it waits, and ends at once on an interrupt.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace zelprint {

// The user interrupted a wait (Ctrl-C, SIGTERM).
class Interrupted : public std::runtime_error {
public:
    Interrupted() : std::runtime_error("interrupted") {}
};

struct WaitSettings {
    std::string serial;  // of the selected printer, for messages
    unsigned limitSeconds = 600;
    bool wake = true;  // wake a printer in stand-by
    std::FILE* messages = stderr;
};

// "1 second", "5 seconds".
std::string seconds(unsigned count);

// Returns once the selected printer can take a sheet; Failure when it cannot
// be used or the limit passes, Interrupted on a signal.
void waitUntilReady(const WaitSettings& settings);

// Polls the page's state until the printer reports it done; faults of the
// printer meanwhile are told as they happen and waited out. Failure when the
// page is lost, the printer cannot be asked, or the limit passes.
void waitUntilPrinted(unsigned short pageId, const WaitSettings& settings);

} // namespace zelprint
