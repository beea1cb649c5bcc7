// fwtool: upgrades the firmware of every attached printer from a settings
// file, or only reports the firmware they carry, by driving libzelusb.so.
// It always ends with status 0; success shows only in its console text.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fwtool/settings.h"
#include "fwtool/upgrade.h"
#include "fwtool/zelusb_api.h"
#include "platform/ini_file.h"
#include "platform/shared_library.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLibraryName = "libzelusb.so";

// The directory of this program, ending in a separator: where the running
// executable lives, or else the directory part of the name it was started by.
std::string programDirectory(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.has_parent_path()) return self.parent_path().string() + "/";
    const std::string name = argv0 ? argv0 : "";
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The terminal's clear-screen sequence; nothing when the output goes to a
// file or a pipe, where it would only be noise.
void clearScreen() {
    if (isatty(STDOUT_FILENO)) {
        std::fputs("\033[H\033[2J", stdout);
        std::fflush(stdout);
    }
}

int runTool(int argc, char** argv) {
    if (argc < 2) return 0;
    const std::string programDir = programDirectory(argv[0]);
    std::printf("PATH = %s\n", programDir.c_str());

    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    // The settings file is named relative to the current directory.
    const fwtool::Settings settings =
        fwtool::readSettings(zel::platform::IniFile::load((cwd / argv[1]).string()));
    clearScreen();

    // The library of the current directory first; else the one installed
    // with this program, so an installed fwtool works from any directory.
    const std::vector<std::string> candidates = {
        (cwd / kLibraryName).string(),
        programDir + kLibraryName,
        programDir + FWTOOL_LIBDIR_FROM_BINDIR "/" + kLibraryName,
        programDir + "../lib/" + kLibraryName,  // the build tree
    };
    zel::platform::SharedLibrary library;
    fwtool::ZelusbApi api{};
    if (!fwtool::bindZelusb(candidates, library, api)) {
        std::printf("ZELUSB DLL Load Failed Error \n");
        return 0;
    }
    clearScreen();
    fwtool::Upgrade(settings, api, stdout, fwtool::systemClock()).run();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return runTool(argc, argv);
    } catch (...) {
        return 0;  // the tool reports through its console text only
    }
}
