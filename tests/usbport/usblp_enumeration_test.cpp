// The usblp backend on a sysfs tree built the way the kernel lays it out:
// class/usbmisc/lpN links to the node's directory below its USB interface,
// whose "device" link leads back to the interface; the USB device with
// idVendor, idProduct and serial is the interface's parent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/fake_sysfs.h"
#include "support/temp_dir.h"
#include "usbport/backend.h"
#include "usbport/backends/usblp/sysfs_enumerator.h"
#include "usbport/device_path.h"

namespace zel::usbport::usblp {
namespace {

namespace fs = std::filesystem;

using test::FakeSysfs;

class UsblpEnumeration : public ::testing::Test {
protected:
    void SetUp() override {
        FakeSysfs sysfs(tmp.path());
        sysfs.add({"1-2", "lp10", "07", "1209", "0002", "B2"});
        sysfs.add({"1-1", "lp2", "07", "1209", "0001", "A1"});
        sysfs.add({"1-3", "lp0", "07", "04b8", "0005", ""});     // another vendor, no serial
        sysfs.add({"1-4", "lp5", "03", "1209", "0002", "HID"});  // not a printer interface
        sysfs.add({"1-5", "iowarrior0", "ff", "07c0", "1500", "IO"});
    }
    test::TempDir tmp;
};

TEST_F(UsblpEnumeration, PrinterInterfacesOnlyInNodeNumberOrder) {
    const auto devices = enumerateUsblp(tmp.path().string());
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].number, 0u);
    EXPECT_EQ(devices[0].vendor, 0x04b8);
    EXPECT_EQ(devices[0].product, 0x0005);
    EXPECT_EQ(devices[0].serial, "1-3");  // the USB port stands in for a missing serial
    EXPECT_EQ(devices[0].node, "/dev/usb/lp0");
    EXPECT_EQ(devices[1].number, 2u);
    EXPECT_EQ(devices[1].vendor, 0x1209);
    EXPECT_EQ(devices[1].product, 0x0001);
    EXPECT_EQ(devices[1].serial, "A1");
    EXPECT_EQ(devices[2].number, 10u);
    EXPECT_EQ(devices[2].product, 0x0002);
    EXPECT_EQ(devices[2].serial, "B2");
    EXPECT_EQ(devices[2].node, "/dev/usb/lp10");
}

TEST_F(UsblpEnumeration, BackendChosenByEnvironmentGivesDevicePaths) {
    setenv("ZELUSB_SYSFS_ROOT", tmp.path().c_str(), 1);
    const auto backend = makeBackend(platform::UsbBackend::Usblp);
    const auto devices = backend->enumerate();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].path, "\\\\?\\usb#vid_04b8&pid_0005#1-3#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}");
    EXPECT_EQ(devices[1].path, devicePath(0x1209, 0x0001, "A1"));
    EXPECT_EQ(devices[2].path, devicePath(0x1209, 0x0002, "B2"));
    EXPECT_EQ(devices[2].location, "/dev/usb/lp10");
}

TEST_F(UsblpEnumeration, NodesLieBelowTheDeviceRootOfTheEnvironment) {
    setenv("ZELUSB_SYSFS_ROOT", tmp.path().c_str(), 1);
    setenv("ZELUSB_DEV_ROOT", "/run/fake-dev", 1);
    const auto devices = makeBackend(platform::UsbBackend::Usblp)->enumerate();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[2].location, "/run/fake-dev/usb/lp10");
}

TEST(UsblpEnumerationEdges, MissingTreeOrBrokenEntriesGiveNoDevices) {
    test::TempDir tmp;
    EXPECT_TRUE(enumerateUsblp((tmp.path() / "nothing").string()).empty());
    FakeSysfs sysfs(tmp.path());
    sysfs.add({"1-1", "lp0", "07", "zzzz", "0001", "S"});  // unreadable vendor id
    sysfs.add({"1-2", "lp1", "07", "1209", "0001", "S"});
    fs::remove(tmp.path() / "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/bInterfaceClass");
    EXPECT_TRUE(enumerateUsblp(tmp.path().string()).empty());
}

} // namespace
} // namespace zel::usbport::usblp
