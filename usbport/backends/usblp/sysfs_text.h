// Parsers of the sysfs attribute texts the usblp backend reads, and of the
// driver's device-ID reply: pure functions over strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zel::usbport::usblp {

// The text without trailing whitespace (sysfs values end in a newline).
std::string_view trimmed(std::string_view text);

// idVendor / idProduct: one to four hexadecimal digits ("04b8\n").
std::optional<std::uint16_t> parseUsbId(std::string_view text);

// The USB interface class of printers.
inline constexpr unsigned kPrinterInterfaceClass = 7;

// bInterfaceClass: two hexadecimal digits ("07\n").
std::optional<unsigned> parseInterfaceClass(std::string_view text);

// The N of a usbmisc node name "lpN"; nullopt for other names.
std::optional<unsigned> parseLpNumber(std::string_view name);

// The node of a usbmisc device from its uevent text ("DEVNAME=usb/lp0" gives
// "/dev/usb/lp0", below devRoot); nullopt without a usable DEVNAME line.
std::optional<std::string> nodeFromUevent(std::string_view uevent, std::string_view devRoot = "/dev");

// The ID text of the driver's device-ID reply: a two-byte big-endian length
// that counts itself, then the text; the text ends at the length or at its
// first NUL, whichever comes first, and never runs past `size` bytes.
std::string deviceIdFromReply(const std::uint8_t* reply, std::size_t size);

} // namespace zel::usbport::usblp
