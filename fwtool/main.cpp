// fwtool: upgrades the firmware of every attached printer from a settings
// file, or only reports the firmware they carry, by driving libzelusb.so.
// Once it runs, it ends with status 0 whatever the printers did: success
// shows only in its console text. Only a command line without a settings
// file (status 2) or a settings file it cannot read (status 1) stop it first.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fwtool/settings.h"
#include "fwtool/upgrade.h"
#include "fwtool/zelusb_api.h"
#include "platform/shared_library.h"

namespace {

namespace fs = std::filesystem;

// The versioned name first: the interface this program was built against, as
// the run-time package installs it; the plain name is the development link
// (or a library put beside the program by hand).
constexpr const char* kLibraryNames[] = {"libzelusb.so.1", "libzelusb.so"};
constexpr std::string_view kBuildTreeLibDir = "../lib";

constexpr const char kUsage[] =
    "usage: fwtool SETTINGS\n"
    "Upgrades the firmware of every attached printer from the files named in the\n"
    "settings file SETTINGS (an INI file, taken relative to the current directory),\n"
    "or only reports the firmware the printers carry. See fwtool(1).\n";

// The directory of the running executable, ending in a separator; empty
// when the system does not tell. The name the program was started by is
// not used: whoever starts it chooses that name.
std::string programDirectory() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !self.has_parent_path()) return {};
    return self.parent_path().string() + "/";
}

// Where libzelusb.so may come from: beside the program, the library
// directory it was installed with, and the lib directory of the build tree.
// Never the current directory: a library planted where a technician runs
// the tool would run with the tool's rights.
std::vector<std::string> libraryCandidates(const std::string& programDir) {
    if (programDir.empty()) return {};
    std::vector<std::string> directories = {programDir, programDir + FWTOOL_LIBDIR_FROM_BINDIR + "/"};
    if (kBuildTreeLibDir != FWTOOL_LIBDIR_FROM_BINDIR)
        directories.push_back(programDir + std::string(kBuildTreeLibDir) + "/");
    std::vector<std::string> paths;
    for (const std::string& directory : directories)
        for (const char* name : kLibraryNames) paths.push_back(directory + name);
    return paths;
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
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string argument = argv[1];  // only the first argument counts
    if (argument == "--help" || argument == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }

    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    // The settings file is named relative to the current directory. One
    // that cannot be read stops the tool before any printer is touched.
    std::string reason;
    const std::optional<fwtool::Settings> settings = fwtool::loadSettings((cwd / argument).string(), reason);
    if (!settings) {
        std::fprintf(stderr, "fwtool: cannot read the settings file %s: %s\n", argument.c_str(), reason.c_str());
        return 1;
    }

    const std::string programDir = programDirectory();
    std::printf("PATH = %s\n", programDir.c_str());
    clearScreen();
    zel::platform::SharedLibrary library;
    fwtool::ZelusbApi api{};
    if (!fwtool::bindZelusb(libraryCandidates(programDir), library, api)) {
        std::printf("ZELUSB DLL Load Failed Error \n");
        return 0;
    }
    clearScreen();
    fwtool::Upgrade(*settings, api, stdout, fwtool::systemClock()).run();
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
