// What the settings file of an upgrade says: which firmware files to send,
// whether the printer resets after each, and how long to wait for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ini_file.h"

namespace fwtool {

// A path of "None" (exactly) means that there is no file.
inline constexpr const char* kNoFile = "None";

struct FirmwareFile {
    std::string path = kNoFile;
    std::uint8_t reset = 0;
    bool present() const { return path != kNoFile; }
};

struct Settings {
    std::uint8_t onlyVersionCheck = 0;
    FirmwareFile main, dsp, table, fallback;  // fallback: the DEFAULT section
    std::uint8_t defaultTarget = 0;
    // Milliseconds.
    int mainWaitTime = 80000, dspWaitTime = 40000, tableWaitTime = 40000, defaultWaitTime = 40000;
    int mainTimeOut = 120, dspTimeOut = 120, tableTimeOut = 120;
};

// The settings an INI file gives; a key it lacks gives its default.
Settings readSettings(const zel::platform::IniFile& ini);

// The settings of the file at `path`. A file that cannot be read (missing,
// a directory, no permission, larger than 1 MiB) gives nothing and its
// reason in `reason`: unlike a missing key, it is not a file of defaults,
// since an upgrade of every printer must not run on settings nobody gave.
std::optional<Settings> loadSettings(const std::string& path, std::string& reason);

} // namespace fwtool
