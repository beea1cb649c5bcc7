// One of our printers as the kernel's USB printer driver presents it, on a
// umockdev testbed: the USB device with its vendor and product id and serial
// number, its printer-class interface (class 07), and the interface's
// usbmisc/lp0 node, DEVNAME=/dev/usb/lp0. This process, and the programs it
// starts with its environment (the preload and UMOCKDEV_DIR), see the testbed
// in place of the real /sys and /dev.
//
// The node's reads and writes follow a script (printer_script.h). The
// driver's private 'P' requests are answered by an ioctl handler on the
// testbed's thread: the device ID, the bus address, the soft reset. The
// handler also plays what umockdev cannot: the driver lets one descriptor of
// a node be open at a time, where umockdev lets a second open succeed, so
// every request made on a second descriptor while the first is open fails
// with EBUSY; and an unplugged printer fails every request with ENODEV.
// umockdev sees requests only on the descriptor open() returned, not on a
// duplicate of it. Its node is a pseudo-terminal, which takes writes after
// the unplug as before: only the requests tell that the printer is gone.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace zel::test {

class MockedPrinter {
public:
    // A testbed with the printer plugged in, its node answering `deviceId`.
    MockedPrinter(std::string serial, std::string deviceId);
    ~MockedPrinter();
    MockedPrinter(const MockedPrinter&) = delete;
    MockedPrinter& operator=(const MockedPrinter&) = delete;

    // The node's reads and writes from now on: a script in umockdev's format.
    void play(const std::string& script);

    // A "change" event of the printer's node, as when its driver's state
    // changes.
    void announceChange();

    // The printer leaves the bus: its requests fail with ENODEV, a "remove"
    // event goes out, its devices and node disappear.
    void unplug();
    // Back on the bus (after unplug), as the next node (lp1, ...), playing
    // `script`.
    void plugBack(const std::string& script);

    // Lets every user reach the testbed: its directories and the ioctl
    // handler's socket. The node keeps its own permissions.
    void openToEveryone() const;

    // Descriptors of the node open now (as open() returned them).
    int openDescriptors() const;
    // Requests refused because another descriptor had the node open.
    int busyRefusals() const;
    // Bus address requests answered: the presence checks made.
    int presenceChecks() const;

    const std::string& serial() const { return serial_; }
    // The node: "lp0", and after a plugBack the next one.
    std::string node() const;
    std::string nodePath() const;  // "/dev/usb/lp0"
    // The testbed's root directory (UMOCKDEV_DIR) and the file behind the node.
    std::filesystem::path root() const;
    std::filesystem::path nodeFile() const;

    // True when this process runs with umockdev's preload library.
    static bool preloaded();

private:
    struct Testbed;
    void plugIn();

    std::string serial_;
    std::unique_ptr<Testbed> testbed_;
    int plugs_ = 0;
};

} // namespace zel::test
