// A sysfs tree laid out the way the kernel lays it out for USB printers, for
// tests of everything that looks for printers in sysfs: the USB device with
// idVendor, idProduct and serial; its interface below it with
// bInterfaceClass; with the printer-class driver bound, the node's directory
// usbmisc/lpN below the interface, whose "device" link leads back to the
// interface, and class/usbmisc/lpN linking to that directory; bus/usb/devices
// linking to the device and the interface either way.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace zel::test {

struct FakeUsbDevice {
    std::string port;            // "1-1"
    std::string node;            // "lp0", another usbmisc name, or empty: no driver bound
    std::string interfaceClass;  // "07": printer
    std::string vendor, product; // "1209"
    std::string serial;          // empty: no serial attribute
};

class FakeSysfs {
public:
    explicit FakeSysfs(std::filesystem::path root) : root_(std::move(root)) {}

    void add(const FakeUsbDevice& d) {
        namespace fs = std::filesystem;
        const fs::path usb = root_ / "devices/pci0000:00/0000:00:14.0/usb1" / d.port;
        writeFile(usb / "idVendor", d.vendor + "\n");
        writeFile(usb / "idProduct", d.product + "\n");
        if (!d.serial.empty()) writeFile(usb / "serial", d.serial + "\n");
        const std::string interfaceName = d.port + ":1.0";
        const fs::path interface = usb / interfaceName;
        writeFile(interface / "bInterfaceClass", d.interfaceClass + "\n");
        const fs::path bus = root_ / "bus/usb/devices";
        fs::create_directories(bus);
        fs::create_directory_symlink(fs::relative(usb, bus), bus / d.port);
        fs::create_directory_symlink(fs::relative(interface, bus), bus / interfaceName);
        if (d.node.empty()) return;
        const fs::path node = interface / "usbmisc" / d.node;
        writeFile(node / "uevent", "MAJOR=180\nMINOR=0\nDEVNAME=usb/" + d.node + "\n");
        fs::create_directory_symlink("../../../" + interfaceName, node / "device");
        fs::create_directories(root_ / "class/usbmisc");
        fs::create_directory_symlink(fs::relative(node, root_ / "class/usbmisc"), root_ / "class/usbmisc" / d.node);
    }

    static void writeFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

private:
    std::filesystem::path root_;
};

} // namespace zel::test
