#include "usblp/mocked_printer.h"

#include <dlfcn.h>
#include <sys/ioctl.h>

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "support/temp_dir.h"
#include "zelusb/usb_ids.h"

namespace zel::test {

namespace {

constexpr const char* kUsbDevice = "/devices/pci0000:00/0000:00:14.0/usb1/1-1";
constexpr const char* kInterface = "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0";

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFFu);
    return text;
}

std::string nodeDevice(const std::string& node) { return std::string(kInterface) + "/usbmisc/" + node; }

// The three devices as umockdev-record writes them: the USB device, its
// printer interface, the interface's usbmisc node with the "device" link back
// to the interface that the kernel makes.
std::string description(const std::string& serial, const std::string& node) {
    return std::string("P: ") + kUsbDevice +
           "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: BUSNUM=001\nE: DEVNUM=002\n"
           "A: idVendor=" + hex4(ZELUSB_VENDOR_ID) + "\nA: idProduct=" + hex4(ZELUSB_PRODUCT_ID2) +
           "\nA: serial=" + serial + "\nA: busnum=1\nA: devnum=2\n\n"
           "P: " + kInterface + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=usblp\n"
           "A: bInterfaceClass=07\nA: bInterfaceSubClass=01\nA: bInterfaceProtocol=02\n\n"
           "P: " + nodeDevice(node) + "\nN: usb/" + node + "\nE: SUBSYSTEM=usbmisc\nE: DEVNAME=/dev/usb/" + node +
           "\nE: MAJOR=180\nL: device=../../../1-1:1.0\n";
}

void check(gboolean ok, GError* error, const char* what) {
    if (ok) return;
    const std::string message = std::string(what) + ": " + (error ? error->message : "failed");
    if (error) g_error_free(error);
    throw std::runtime_error(message);
}

} // namespace

// What the ioctl handler knows; touched by the testbed's thread and the test.
// umockdev tells when a descriptor of the node is opened, not when it is
// closed: a client's "connected" property says whether it still is.
struct HandlerState {
    std::mutex lock;
    std::vector<UMockdevIoctlClient*> clients;  // every open of the node, in order, each with a reference
    bool gone = false;
    int busyRefusals = 0;
    int presenceChecks = 0;
    std::string deviceId;

    ~HandlerState() {
        for (UMockdevIoctlClient* client : clients) g_object_unref(client);
    }
    // The descriptor that has the node of `client`, as the driver counts: the
    // first one opened that is still open.
    UMockdevIoctlClient* holder(UMockdevIoctlClient* client) const {
        const std::string node = umockdev_ioctl_client_get_devnode(client);
        for (UMockdevIoctlClient* c : clients)
            if (umockdev_ioctl_client_get_connected(c) && node == umockdev_ioctl_client_get_devnode(c)) return c;
        return nullptr;
    }
    int open() const {
        return static_cast<int>(std::count_if(clients.begin(), clients.end(), [](UMockdevIoctlClient* client) {
            return umockdev_ioctl_client_get_connected(client) != FALSE;
        }));
    }
};

namespace {

gboolean complete(UMockdevIoctlClient* client, long result, int error) {
    umockdev_ioctl_client_complete(client, result, error);
    return TRUE;
}

// Fills the caller's buffer of `size` bytes with what `reply` says, as the
// driver copies its answers out.
gboolean answer(UMockdevIoctlClient* client, std::size_t size, const std::vector<std::uint8_t>& reply) {
    GError* error = nullptr;
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, &error);
    if (!buffer) {
        g_error_free(error);
        return complete(client, -1, EFAULT);
    }
    std::copy_n(reply.begin(), std::min(size, reply.size()), buffer->data);
    complete(client, 0, 0);
    g_object_unref(buffer);
    return TRUE;
}

// The driver's requests _IOC(dir, 'P', nr, size): 1 device ID, 5 bus
// address, 7 soft reset; anything else it does not know.
gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    auto& state = *static_cast<HandlerState*>(data);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    std::lock_guard<std::mutex> hold(state.lock);
    if (state.gone) return complete(client, -1, ENODEV);
    if (state.holder(client) != client) {
        ++state.busyRefusals;
        return complete(client, -1, EBUSY);
    }
    if (_IOC_TYPE(request) != 'P') return complete(client, -1, ENOTTY);
    switch (_IOC_NR(request)) {
    case 1: {  // a big-endian length that counts itself, then the ID
        const std::size_t length = state.deviceId.size() + 2;
        std::vector<std::uint8_t> reply = {static_cast<std::uint8_t>(length >> 8),
                                           static_cast<std::uint8_t>(length)};
        reply.insert(reply.end(), state.deviceId.begin(), state.deviceId.end());
        return answer(client, _IOC_SIZE(request), reply);
    }
    case 5: {  // bus 1, address 2, as two ints
        ++state.presenceChecks;
        const int address[2] = {1, 2};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(address);
        return answer(client, _IOC_SIZE(request), {bytes, bytes + sizeof address});
    }
    case 7: return complete(client, 0, 0);
    default: return complete(client, -1, ENOTTY);
    }
}

void onConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    auto& state = *static_cast<HandlerState*>(data);
    std::lock_guard<std::mutex> hold(state.lock);
    state.clients.push_back(static_cast<UMockdevIoctlClient*>(g_object_ref(client)));
}

} // namespace

struct MockedPrinter::Testbed {
    UMockdevTestbed* bed = umockdev_testbed_new();
    UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
    HandlerState state;
    TempDir scripts;
    int played = 0;

    ~Testbed() {
        g_object_unref(handler);
        g_object_unref(bed);
    }
};

MockedPrinter::MockedPrinter(std::string serial, std::string deviceId)
    : serial_(std::move(serial)), testbed_(std::make_unique<Testbed>()) {
    testbed_->state.deviceId = std::move(deviceId);
    g_signal_connect(testbed_->handler, "handle-ioctl", G_CALLBACK(onIoctl), &testbed_->state);
    g_signal_connect(testbed_->handler, "client-connected", G_CALLBACK(onConnected), &testbed_->state);
    plugIn();
}

MockedPrinter::~MockedPrinter() = default;

std::string MockedPrinter::node() const { return "lp" + std::to_string(plugs_ - 1); }

void MockedPrinter::plugIn() {
    ++plugs_;
    GError* error = nullptr;
    check(umockdev_testbed_add_from_string(testbed_->bed, description(serial_, node()).c_str(), &error), error,
          "adding the printer to the testbed");
    check(umockdev_testbed_attach_ioctl(testbed_->bed, nodePath().c_str(), testbed_->handler, &error), error,
          "attaching the ioctl handler");
}

void MockedPrinter::play(const std::string& script) {
    const std::filesystem::path file =
        testbed_->scripts / ("conversation-" + std::to_string(++testbed_->played) + ".script");
    std::ofstream(file, std::ios::binary) << script;
    GError* error = nullptr;
    check(umockdev_testbed_load_script(testbed_->bed, nodePath().c_str(), file.c_str(), &error), error,
          "loading the script");
}

void MockedPrinter::announceChange() {
    umockdev_testbed_uevent(testbed_->bed, ("/sys" + nodeDevice(node())).c_str(), "change");
}

void MockedPrinter::unplug() {
    {
        std::lock_guard<std::mutex> hold(testbed_->state.lock);
        testbed_->state.gone = true;
    }
    // The handler stays attached: the library may still hold the node's
    // descriptor and ask it.
    umockdev_testbed_uevent(testbed_->bed, ("/sys" + nodeDevice(node())).c_str(), "remove");
    // Each device on its own: umockdev removes the links of the device it is
    // given only. It keeps the node of a device that plays a script, and
    // cannot make that node again: the printer comes back as the next node.
    for (const std::string& device : {nodeDevice(node()), std::string(kInterface), std::string(kUsbDevice)})
        umockdev_testbed_remove_device(testbed_->bed, ("/sys" + device).c_str());
    std::filesystem::remove(root() / "dev/usb" / node());
}

void MockedPrinter::plugBack(const std::string& script) {
    {
        std::lock_guard<std::mutex> hold(testbed_->state.lock);
        testbed_->state.gone = false;
    }
    plugIn();
    play(script);
}

int MockedPrinter::openDescriptors() const {
    std::lock_guard<std::mutex> hold(testbed_->state.lock);
    return testbed_->state.open();
}

int MockedPrinter::busyRefusals() const {
    std::lock_guard<std::mutex> hold(testbed_->state.lock);
    return testbed_->state.busyRefusals;
}

int MockedPrinter::presenceChecks() const {
    std::lock_guard<std::mutex> hold(testbed_->state.lock);
    return testbed_->state.presenceChecks;
}

std::filesystem::path MockedPrinter::root() const {
    gchar* dir = umockdev_testbed_get_root_dir(testbed_->bed);
    std::filesystem::path path(dir);
    g_free(dir);
    return path;
}

void MockedPrinter::openToEveryone() const {
    namespace fs = std::filesystem;
    fs::permissions(root(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(root() / "ioctl" / nodePath().substr(1), fs::perms::all, fs::perm_options::add);
}

std::string MockedPrinter::nodePath() const { return "/dev/usb/" + node(); }

std::filesystem::path MockedPrinter::nodeFile() const { return std::filesystem::canonical(root() / "dev/usb" / node()); }

bool MockedPrinter::preloaded() {
    void* preload = dlopen("libumockdev-preload.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (preload) dlclose(preload);
    return preload != nullptr;
}

} // namespace zel::test
