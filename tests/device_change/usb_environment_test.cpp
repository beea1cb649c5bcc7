/*
 * Checks the pure rules that pick the USB backend and the emulator directory from given values,
 * then the wrappers that feed those rules from the process environment.
 */
#include "platform/usb_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zel::platform {
namespace {

TEST(UsbEnvironment, BackendIsSimOnlyWhenAskedFor) {
    struct Case {
        const char* value;
        UsbBackend backend;
    };
    const Case cases[] = {
        {nullptr, UsbBackend::Usblp}, {"", UsbBackend::Usblp},   {"usblp", UsbBackend::Usblp},
        {"sim", UsbBackend::Sim},     {"SIM", UsbBackend::Sim},  {"simulator", UsbBackend::Usblp},
    };
    // Only "sim" in any letter case selects Sim; unset, empty, "usblp" and even "simulator" give
    // Usblp.
    for (const Case& c : cases) EXPECT_EQ(parseUsbBackend(c.value), c.backend) << (c.value ? c.value : "(unset)");
}

TEST(UsbEnvironment, SimDirectoryRules) {
    // An explicit directory wins. Without one, an absolute second argument gets "/zelsim"
    // appended; a relative or null one falls back to /tmp/zelsim-<uid>.
    EXPECT_EQ(simDirectory("/x/sim", "/run/user/1000", 1000), "/x/sim");
    EXPECT_EQ(simDirectory("", "/run/user/1000", 1000), "/run/user/1000/zelsim");
    EXPECT_EQ(simDirectory(nullptr, "/run/user/7", 7), "/run/user/7/zelsim");
    EXPECT_EQ(simDirectory(nullptr, "relative", 7), "/tmp/zelsim-7");
    EXPECT_EQ(simDirectory(nullptr, nullptr, 0), "/tmp/zelsim-0");
}

TEST(UsbEnvironment, ReadFromTheEnvironment) {
    setenv("ZELUSB_BACKEND", "sim", 1);
    setenv("ZELUSB_SIM_DIR", "/somewhere", 1);
    setenv("ZELUSB_SYSFS_ROOT", "/fake/sys", 1);
    EXPECT_EQ(usbBackendFromEnvironment(), UsbBackend::Sim);
    EXPECT_EQ(simDirectoryFromEnvironment(), "/somewhere");
    EXPECT_EQ(sysfsRootFromEnvironment(), "/fake/sys");
    unsetenv("ZELUSB_SYSFS_ROOT");
    // With the variable unset, the root defaults to /sys.
    EXPECT_EQ(sysfsRootFromEnvironment(), "/sys");
}

} // namespace
} // namespace zel::platform
