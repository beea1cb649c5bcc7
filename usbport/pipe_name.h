// The file name of a bulk pipe: the device path, one backslash, "if", the
// interface number in three decimal digits, "pipe", the pipe number in three
// decimal digits ("%s\if%03dpipe%03d"). Both backends form it and check it
// before they hand out a pipe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zel::usbport {

std::string pipeName(std::string_view devicePath, unsigned char interfaceNumber, unsigned char pipe);

struct PipeAddress {
    std::string devicePath;
    unsigned interfaceNumber = 0;
    unsigned pipe = 0;
};

// Splits a pipe name at its last backslash; nullopt when the part after it is
// not exactly "if" + 3 digits + "pipe" + 3 digits, or the path part is empty.
std::optional<PipeAddress> parsePipeName(std::string_view name);

// The printer interface has one interface (0) with a bulk-out pipe and a
// bulk-in pipe (0 and 1).
constexpr bool pipeExists(const PipeAddress& address) {
    return address.interfaceNumber == 0 && address.pipe <= 1;
}

} // namespace zel::usbport
