/*
 * Turns ZELUSB_DEBUG into a level, formats single-line messages whose parts have line breaks
 * blanked, renders errno values and byte buffers as text, and writes a finished line to standard
 * error. diagnosticsLine caps the text at kDiagnosticsLineMax. emitDiagnostics writes it with
 * write(2), retrying EINTR and short writes, and restores errno afterwards.
 */
#include "platform/diagnostics.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zel::platform {

namespace {

constexpr std::size_t kBytesShown = 320;

void appendPart(std::string& line, std::string_view part) {
    for (char c : part) line += c == '\n' || c == '\r' ? ' ' : c;
}

} // namespace

DiagnosticsLevel parseDiagnosticsLevel(const char* text) {
    // Requiring a leading digit rejects null, empty text, signs and leading spaces, all of which
    // strtol would otherwise accept.
    if (!text || *text < '0' || *text > '9') return DiagnosticsLevel::Off;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Trailing characters such as "2x" or a value of zero mean off; any number from 2 up, even one
    // strtol clamps to LONG_MAX, means Exchanges.
    if (*end != '\0' || value <= 0) return DiagnosticsLevel::Off;
    return value == 1 ? DiagnosticsLevel::Errors : DiagnosticsLevel::Exchanges;
}

DiagnosticsLevel diagnosticsLevelFromEnvironment() { return parseDiagnosticsLevel(std::getenv("ZELUSB_DEBUG")); }

std::string diagnosticsLine(std::string_view operation, std::string_view subject, std::string_view what) {
    std::string line = "zelusb: ";
    appendPart(line, operation);
    line += ": ";
    appendPart(line, subject);
    line += ": ";
    appendPart(line, what);
    // Cutting to one less leaves room for the newline, so a full line is exactly 4096 bytes.
    if (line.size() > kDiagnosticsLineMax - 1) line.resize(kDiagnosticsLineMax - 1);
    line += '\n';
    return line;
}

std::string systemError(std::string_view call, int error) {
    std::string text(call);
    if (error == 0) return text;
    // The untranslated description and the errno name: thread-safe, and the
    // same words in every locale, so a report can be searched for.
    const char* description = strerrordesc_np(error);
    const char* name = strerrorname_np(error);
    text += ": ";
    text += description ? description : "error " + std::to_string(error);
    if (name) text += std::string(" (") + name + ")";
    return text;
}

std::string bytesText(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = std::to_string(count) + (count == 1 ? " byte" : " bytes");
    // A null pointer still reports the count, e.g. "5 bytes", without a colon.
    if (count == 0 || !bytes) return text;
    text += ':';
    const std::size_t shown = count < kBytesShown ? count : kBytesShown;
    for (std::size_t i = 0; i < shown; ++i) {
        text += ' ';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xF];
    }
    // For 400 bytes, 320 are shown, then " ... (+80)".
    if (shown < count) text += " ... (+" + std::to_string(count - shown) + ")";
    return text;
}

void emitDiagnostics(std::string_view operation, std::string_view subject, std::string_view what) {
    const int saved = errno;  // a diagnostics point never changes what the caller sees
    const std::string line = diagnosticsLine(operation, subject, what);
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
        // An interrupted write is retried and a short write resumes where it stopped; any other
        // failure, or zero written, ends quietly.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    errno = saved;
}

} // namespace zel::platform
