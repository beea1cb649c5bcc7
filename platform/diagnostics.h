// The diagnostics channel of the libraries: with ZELUSB_DEBUG set, one line
// per event on standard error, so that a failure reported as a bare result
// code ("1004", "2600") can say why. Like LIBUSB_DEBUG:
//
//   ZELUSB_DEBUG=1   errors: a failed system call with its errno, a time-out,
//                    a printer answer that broke a rule (with its bytes),
//                    LittleCMS's messages, a library that does not load
//   ZELUSB_DEBUG=2   also every command sent and every answer read
//
// Unset, empty, 0 or anything but a number: off. The variable is read once
// per library (libzelusb, libusbport and libcolorxform each link their own
// copy of this code); when off, a diagnostics point costs one test of the
// level. Every line has the same shape, whichever library writes it:
//
//   zelusb: <operation>: <printer or path>: <what>[: <system call>: <strerror> (<ERRNO>)]
//
// and is written with a single write(2), so lines of several threads or
// processes never mix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel::platform {

enum class DiagnosticsLevel { Off = 0, Errors = 1, Exchanges = 2 };

// The level a value of ZELUSB_DEBUG means (null: unset).
DiagnosticsLevel parseDiagnosticsLevel(const char* text);
// ZELUSB_DEBUG, read on the first call.
DiagnosticsLevel diagnosticsLevelFromEnvironment();

inline DiagnosticsLevel diagnosticsLevel() {
    static const DiagnosticsLevel level = diagnosticsLevelFromEnvironment();
    return level;
}

// Whether events of `level` are written. Test it before building the text of
// a line, so that nothing is formatted while the channel is off.
inline bool diagnosticsOn(DiagnosticsLevel level) { return diagnosticsLevel() >= level; }

// Lines are cut to this length, newline included: one write(2) of at most
// PIPE_BUF bytes is never interleaved with another on a pipe.
inline constexpr std::size_t kDiagnosticsLineMax = 4096;

// "zelusb: <operation>: <subject>: <what>\n"; line breaks inside the parts
// become blanks.
std::string diagnosticsLine(std::string_view operation, std::string_view subject, std::string_view what);

// "<call>: <strerror> (<ERRNO>)", or the call alone for error 0.
std::string systemError(std::string_view call, int error);

// "<n> bytes: 01 00 ab ..." in hexadecimal, the first 320 bytes.
std::string bytesText(const std::uint8_t* bytes, std::size_t count);

// Writes diagnosticsLine(...) to standard error, whatever the level.
void emitDiagnostics(std::string_view operation, std::string_view subject, std::string_view what);

// emitDiagnostics when events of `level` are written.
inline void diagnose(DiagnosticsLevel level, std::string_view operation, std::string_view subject,
                     std::string_view what) {
    if (diagnosticsOn(level)) emitDiagnostics(operation, subject, what);
}

} // namespace zel::platform
