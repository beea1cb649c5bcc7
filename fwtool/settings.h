// What the settings file of an upgrade says: which firmware files to send,
// whether the printer resets after each, and how long to wait for it.
#pragma once

#include <cstdint>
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

Settings readSettings(const zel::platform::IniFile& ini);

} // namespace fwtool
