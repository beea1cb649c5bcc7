// How the emulator presents its printers and how the sim backend of
// libusbport.so finds them: the contract between the two, like the sysfs
// layout and the ioctls are between a real driver and its users.
//
// The emulator's directory holds one entry per plugged printer: a
// subdirectory whose name does not start with '.', listed in name order. An
// entry appears and disappears at once (it is prepared under a hidden name and
// renamed). It holds:
//   data      SOCK_SEQPACKET socket, one connection per opening process; one
//             message is one USB transfer, in either direction
//   control   SOCK_SEQPACKET socket for requests about the device (below)
//   idVendor, idProduct   four lower-case hex digits and a newline, as in sysfs
//   serial    the serial number text and a newline
// Names starting with '.' belong to the emulator itself (lock, control socket
// of the server, entries being prepared or removed) and are not devices.
//
// Control requests are one message each; the answer is one message:
// "ok" or "ok\n<payload>" on success, "error\n<text>" on failure.
#pragma once

#include <string_view>

namespace zel::platform::sim {

inline constexpr const char* kDataSocket = "data";
inline constexpr const char* kControlSocket = "control";
inline constexpr const char* kVendorFile = "idVendor";
inline constexpr const char* kProductFile = "idProduct";
inline constexpr const char* kSerialFile = "serial";

inline constexpr std::string_view kRequestPresent = "present";    // answer "ok"
inline constexpr std::string_view kRequestDeviceId = "deviceid";  // "ok\n<IEEE 1284 device ID>"
inline constexpr std::string_view kRequestReset = "reset";        // "ok": device reset done

inline constexpr std::string_view kAnswerOk = "ok";
inline constexpr std::string_view kAnswerError = "error";

// True when a directory entry of this name may be a device.
constexpr bool isDeviceEntryName(std::string_view name) {
    return !name.empty() && name.front() != '.';
}

} // namespace zel::platform::sim
