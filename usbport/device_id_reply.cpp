/*
 * Copies a device ID into the caller's buffer, or with no buffer reports only the size the ID
 * would take.
 */
#include "usbport/device_id_reply.h"

#include <algorithm>
#include <cstring>

namespace zel::usbport {

namespace {

constexpr std::size_t kPrivateBufferSize = 1024;

} // namespace

bool deliverDeviceId(std::string_view id, char* buffer, int* size) {
    if (!size) return false;
    // The text reaches up to its first NUL.
    id = id.substr(0, std::min(id.find('\0'), id.size()));
    if (!buffer) {
        id = id.substr(0, std::min(id.size(), kPrivateBufferSize - 1));
    } else {
        // For example, a 10-character ID needs *size of at least 11, and on success *size becomes
        // 13, with or without a buffer.
        if (*size <= 0 || id.size() + 1 > static_cast<std::size_t>(*size)) return false;
        std::memcpy(buffer, id.data(), id.size());
        buffer[id.size()] = '\0';
    }
    *size = static_cast<int>(id.size()) + 3;
    return true;
}

} // namespace zel::usbport
