/*
 * Turns sysfs attribute texts and the driver's device-ID reply into values. Only trailing
 * whitespace is cut. Hex and decimal numbers are read with a limit on their digit count. A uevent
 * DEVNAME line becomes a node path below a given root. The device-ID length prefix is clamped to
 * the buffer.
 */
#include "usbport/backends/usblp/sysfs_text.h"

#include <algorithm>

namespace zel::usbport::usblp {

namespace {

// Only trailing whitespace is trimmed, so a leading space fails as a non-digit. The digit limit
// keeps value small: four digits reach at most 0xffff, and "04b8" gives 4*256 + 11*16 + 8 = 1208.
std::optional<unsigned> parseHex(std::string_view text, std::size_t maxDigits) {
    text = trimmed(text);
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::optional<std::uint16_t> parseUsbId(std::string_view text) {
    const auto value = parseHex(text, 4);
    if (!value) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

std::optional<unsigned> parseInterfaceClass(std::string_view text) { return parseHex(text, 2); }

std::optional<unsigned> parseLpNumber(std::string_view name) {
    // Three to eight characters means "lp" plus one to six digits, so value stays at most 999999.
    // "lp" alone and "lpx" give nullopt.
    if (name.size() < 3 || name.size() > 8 || name.substr(0, 2) != "lp") return std::nullopt;
    unsigned value = 0;
    for (char c : name.substr(2)) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

std::optional<std::string> nodeFromUevent(std::string_view uevent, std::string_view devRoot) {
    constexpr std::string_view key = "DEVNAME=";
    while (!uevent.empty()) {
        // On a last line without a newline, find returns npos. min turns that into the end of the
        // text, and remove_prefix then empties uevent, which ends the loop.
        const std::size_t end = std::min(uevent.find('\n'), uevent.size());
        const std::string_view line = trimmed(uevent.substr(0, end));
        uevent.remove_prefix(std::min(end + 1, uevent.size()));
        if (line.substr(0, key.size()) != key) continue;
        const std::string_view name = line.substr(key.size());
        // A name below /dev: relative, no way up.
        if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return std::nullopt;
        return std::string(devRoot) + "/" + std::string(name);
    }
    return std::nullopt;
}

std::string deviceIdFromReply(const std::uint8_t* reply, std::size_t size) {
    if (!reply || size < 2) return {};
    // The length counts its own two bytes and is clamped to size. For example, bytes 0x00 0x05 'A'
    // 'B' 'C' give length 5 and the text "ABC". A length of 0, 1 or 2 gives an empty string.
    const std::size_t length = std::min<std::size_t>((std::size_t{reply[0]} << 8) | reply[1], size);
    if (length <= 2) return {};
    const char* text = reinterpret_cast<const char*>(reply + 2);
    const std::string_view view(text, length - 2);
    return std::string(view.substr(0, std::min(view.find('\0'), view.size())));
}

} // namespace zel::usbport::usblp
