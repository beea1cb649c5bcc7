/*
 * Reads the environment variables that choose the USB backend and the directories of the emulator,
 * the sysfs tree and the device nodes, each with a fixed fallback. parseUsbBackend and
 * simDirectory take their inputs as arguments, so they can be called without touching the
 * environment.
 */
#include "platform/usb_environment.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>

namespace zel::platform {

namespace {

// Treats an unset and an empty variable alike, so both fall back to the default.
const char* nonEmpty(const char* value) { return value && *value ? value : nullptr; }

} // namespace

UsbBackend parseUsbBackend(const char* value) {
    return value && strcasecmp(value, "sim") == 0 ? UsbBackend::Sim : UsbBackend::Usblp;
}

UsbBackend usbBackendFromEnvironment() { return parseUsbBackend(std::getenv("ZELUSB_BACKEND")); }

std::string simDirectory(const char* simDir, const char* runtimeDir, unsigned uid) {
    if (nonEmpty(simDir)) return simDir;
    if (nonEmpty(runtimeDir) && runtimeDir[0] == '/') return std::string(runtimeDir) + "/zelsim";
    return "/tmp/zelsim-" + std::to_string(uid);
}

std::string simDirectoryFromEnvironment() {
    return simDirectory(std::getenv("ZELUSB_SIM_DIR"), std::getenv("XDG_RUNTIME_DIR"), getuid());
}

std::string sysfsRootFromEnvironment() {
    const char* root = nonEmpty(std::getenv("ZELUSB_SYSFS_ROOT"));
    return root ? root : "/sys";
}

std::string devRootFromEnvironment() {
    const char* root = nonEmpty(std::getenv("ZELUSB_DEV_ROOT"));
    return root ? root : "/dev";
}

} // namespace zel::platform
