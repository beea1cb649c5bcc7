// How SDKUsb_GetDeviceIDString hands a device ID to its caller.
#pragma once

#include <string_view>

namespace zel::usbport {

// With a buffer: copies the ID text and its NUL when they fit in *size bytes
// and sets *size to the text length + 3; when they do not fit nothing is
// written and false is returned. Without a buffer (nullptr) only *size is set
// (text length + 3), as if the ID had been fetched into a private buffer of
// 1024 bytes. A null size pointer fails.
bool deliverDeviceId(std::string_view id, char* buffer, int* size);

} // namespace zel::usbport
