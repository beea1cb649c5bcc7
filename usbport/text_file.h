// Small text files of sysfs and of the emulator's entries.
#pragma once

#include <optional>
#include <string>

namespace zel::usbport {

// The whole file (at most 4096 bytes), or nullopt when it cannot be read.
std::optional<std::string> readTextFile(const std::string& path);

} // namespace zel::usbport
