#include "fwtool/settings.h"

namespace fwtool {
namespace {

std::uint8_t byteOf(const zel::platform::IniFile& ini, const char* section, const char* key) {
    return static_cast<std::uint8_t>(ini.getInt(section, key, 0));
}

FirmwareFile fileOf(const zel::platform::IniFile& ini, const char* section) {
    return {ini.getString(section, "FILEPATH", kNoFile), byteOf(ini, section, "RESET")};
}

} // namespace

// Keys that are read without effect (USB FILEPATH, DEFAULT RESET, the USB
// times and DEFAULT_TIME_OUT) are left out: reading them changes nothing.
Settings readSettings(const zel::platform::IniFile& ini) {
    Settings s;
    s.onlyVersionCheck = byteOf(ini, "ONLY_VER_CHECK", "ONLY_VER_CHECK");
    s.main = fileOf(ini, "MAIN");
    s.dsp = fileOf(ini, "DSP");
    s.table = fileOf(ini, "TABLE");
    s.fallback = fileOf(ini, "DEFAULT");
    s.defaultTarget = byteOf(ini, "DEFAULT", "TARGET");
    s.mainWaitTime = ini.getInt("TIME", "MAIN_WAIT_TIME", 80000);
    s.dspWaitTime = ini.getInt("TIME", "DSP_WAIT_TIME", 40000);
    s.tableWaitTime = ini.getInt("TIME", "TABLE_WAIT_TIME", 40000);
    s.defaultWaitTime = ini.getInt("TIME", "DEFAULT_WAIT_TIME", 40000);
    s.mainTimeOut = ini.getInt("TIME", "MAIN_TIME_OUT", 120);
    s.dspTimeOut = ini.getInt("TIME", "DSP_TIME_OUT", 120);
    s.tableTimeOut = ini.getInt("TIME", "TABLE_TIME_OUT", 120);
    return s;
}

} // namespace fwtool
