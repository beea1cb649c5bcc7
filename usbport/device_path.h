// The device path of a printer, the same shape on every backend:
//   \\?\usb#vid_1209&pid_0002#<serial>#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}
// Characters 12..15 are the vendor id and 21..24 the product id in lower-case
// hexadecimal; zelusb recognises the model there and names the printer's
// shared lock after the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel::usbport {

// Longest serial text kept in a path: a USB string descriptor holds at most
// 126 characters, and the path with its NUL stays below 260 bytes.
inline constexpr std::size_t kMaxSerialLength = 126;

// The serial as it appears in a path: characters other than letters, digits,
// '-', '.' and '_' become '_' (so '#' and '\' cannot break the path's
// fields), cut to kMaxSerialLength; an empty serial becomes "0".
std::string pathSerial(std::string_view serial);

std::string devicePath(std::uint16_t vendor, std::uint16_t product, std::string_view serial);

} // namespace zel::usbport
