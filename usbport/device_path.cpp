/*
 * Builds a Windows-style USB interface path from the vendor id, product id and a sanitised serial.
 */
#include "usbport/device_path.h"

#include <cstdio>

namespace zel::usbport {

namespace {

constexpr const char* kInterfaceClassGuid = "{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";

bool keptInPath(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

} // namespace

std::string pathSerial(std::string_view serial) {
    if (serial.empty()) return "0";
    std::string out(serial.substr(0, kMaxSerialLength));
    for (char& c : out)
        if (!keptInPath(c)) c = '_';
    return out;
}

std::string devicePath(std::uint16_t vendor, std::uint16_t product, std::string_view serial) {
    char ids[32];
    // %04x gives four lower-case digits, which keeps the ids at fixed positions: vendor 0x1209 and
    // product 2 give "vid_1209&pid_0002". The 32 bytes hold those 17 characters and the NUL.
    std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", vendor, product);
    return std::string("\\\\?\\usb#") + ids + "#" + pathSerial(serial) + "#" + kInterfaceClassGuid;
}

} // namespace zel::usbport
