// Where the USB devices of this process come from, decided by the
// environment: the backend (real printers through the kernel's printer-class
// driver, or simulated ones of the emulator), the emulator's directory and
// the roots of the sysfs tree and of the device nodes. libusbport.so and the device-change events
// follow the same rules, so both always look at the same devices.
#pragma once

#include <string>

namespace zel::platform {

enum class UsbBackend {
    Usblp,  // /dev/usb/lpN of the kernel's USB printer-class driver
    Sim     // the entries of the emulator's directory
};

// ZELUSB_BACKEND: "sim" (any letter case) selects the emulator; unset, empty,
// "usblp" or any other value selects the kernel driver.
UsbBackend usbBackendFromEnvironment();
UsbBackend parseUsbBackend(const char* value);

// ZELUSB_SIM_DIR when set and not empty; else $XDG_RUNTIME_DIR/zelsim when
// XDG_RUNTIME_DIR is an absolute path; else /tmp/zelsim-<uid>.
std::string simDirectoryFromEnvironment();
std::string simDirectory(const char* simDir, const char* runtimeDir, unsigned uid);

// ZELUSB_SYSFS_ROOT when set and not empty, else "/sys".
std::string sysfsRootFromEnvironment();

// Where the device nodes lie: ZELUSB_DEV_ROOT when set and not empty, else
// "/dev". Tests give a fake sysfs tree fake nodes to go with it.
std::string devRootFromEnvironment();

} // namespace zel::platform
