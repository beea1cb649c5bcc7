// The usblp backend on a sysfs tree built the way the kernel lays it out:
// class/usbmisc/lpN links to the node's directory below its USB interface,
// whose "device" link leads back to the interface; the USB device with
// idVendor, idProduct and serial is the interface's parent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "usbport/backend.h"
#include "usbport/backends/usblp/sysfs_enumerator.h"
#include "usbport/device_path.h"

namespace zel::usbport::usblp {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

struct FakeDevice {
    std::string port;          // "1-1"
    std::string node;          // "lp0", or another usbmisc name
    std::string interfaceClass;
    std::string vendor, product;
    std::string serial;        // empty: no serial attribute
};

class FakeSysfs {
public:
    explicit FakeSysfs(const fs::path& root) : root_(root) {}

    void add(const FakeDevice& d) {
        const fs::path usb = root_ / "devices/pci0000:00/0000:00:14.0/usb1" / d.port;
        writeFile(usb / "idVendor", d.vendor + "\n");
        writeFile(usb / "idProduct", d.product + "\n");
        if (!d.serial.empty()) writeFile(usb / "serial", d.serial + "\n");
        const fs::path interface = usb / (d.port + ":1.0");
        writeFile(interface / "bInterfaceClass", d.interfaceClass + "\n");
        const fs::path node = interface / "usbmisc" / d.node;
        writeFile(node / "uevent", "MAJOR=180\nMINOR=0\nDEVNAME=usb/" + d.node + "\n");
        fs::create_directory_symlink("../../../" + d.port + ":1.0", node / "device");
        fs::create_directories(root_ / "class/usbmisc");
        fs::create_directory_symlink(fs::relative(node, root_ / "class/usbmisc"), root_ / "class/usbmisc" / d.node);
    }

private:
    fs::path root_;
};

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
