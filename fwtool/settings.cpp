#include "fwtool/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace fwtool {
namespace {

constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;

// The whole file, or false with the system's reason. Read here rather than
// by IniFile::load, which cannot tell a missing file from an empty one.
bool readFile(const std::string& path, std::string& text, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::generic_category().message(errno);
        return false;
    }
    bool ok = true;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = std::generic_category().message(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > kMaxSettingsBytes) {
            reason = "larger than 1 MiB";
            ok = false;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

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

std::optional<Settings> loadSettings(const std::string& path, std::string& reason) {
    std::string text;
    if (!readFile(path, text, reason)) return std::nullopt;
    return readSettings(zel::platform::IniFile::parse(text));
}

} // namespace fwtool
