/*
 * Builds and parses bulk-pipe file names. pipeName appends a backslash leaf with zero-padded
 * interface and pipe numbers to a device path. parsePipeName reverses this by splitting at the
 * last backslash and reading both numbers with threeDigits. For any unsigned char numbers, parsing
 * a built name gives back the same path and numbers, and neither function keeps state.
 */
#include "usbport/pipe_name.h"

#include <cstdio>

namespace zel::usbport {

namespace {

// Three decimal digits at `at`, or nullopt.
std::optional<unsigned> threeDigits(std::string_view text, std::size_t at) {
    // The bounds check comes before the loop so it never reads past the view; for example, at = 9
    // on a 12-character leaf reads indices 9 to 11.
    if (at + 3 > text.size()) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at; i < at + 3; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

} // namespace

std::string pipeName(std::string_view devicePath, unsigned char interfaceNumber, unsigned char pipe) {
    char suffix[32];
    // An unsigned char is at most 255, so %03d always gives exactly three digits; interface 0,
    // pipe 1 yields "\if000pipe001", 13 characters plus the terminator, well inside 32.
    std::snprintf(suffix, sizeof suffix, "\\if%03dpipe%03d", interfaceNumber, pipe);
    return std::string(devicePath) + suffix;
}

std::optional<PipeAddress> parsePipeName(std::string_view name) {
    const std::size_t slash = name.rfind('\\');
    // slash == 0 rejects a name with an empty device path, such as "\if000pipe000".
    if (slash == std::string_view::npos || slash == 0) return std::nullopt;
    const std::string_view leaf = name.substr(slash + 1);  // "if000pipe001"
    // The leaf must be exactly twelve characters: "if" at 0-1, digits at 2-4, "pipe" at 5-8 and
    // digits at 9-11.
    if (leaf.size() != 12 || leaf.substr(0, 2) != "if" || leaf.substr(5, 4) != "pipe") return std::nullopt;
    const auto interfaceNumber = threeDigits(leaf, 2);
    const auto pipe = threeDigits(leaf, 9);
    if (!interfaceNumber || !pipe) return std::nullopt;
    return PipeAddress{std::string(name.substr(0, slash)), *interfaceNumber, *pipe};
}

} // namespace zel::usbport
