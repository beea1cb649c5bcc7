/*
 * Finds why the printers of this build could not be opened, by looking where the library looks on
 * the kernel's usblp backend. inspectUsbPrinters records each matching usblp node with the errno
 * of one test open and the node's group. It also records the USB ports whose printer interface has
 * no node. openAdvice turns that snapshot into one line per cause, and adviceAfterOpenFailure runs
 * both only after a "no printer found" result. Nothing is kept between calls: each call reads
 * sysfs and opens the nodes afresh.
 */
#include "tools/open_advice/open_advice.h"

#include <grp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/usb_environment.h"
#include "usbport/backends/usblp/printer_node.h"
#include "usbport/backends/usblp/sysfs_enumerator.h"
#include "usbport/backends/usblp/sysfs_text.h"
#include "usbport/text_file.h"
#include "zelusb.h"
#include "zelusb/usb_ids.h"

namespace zeltools {

namespace {

namespace fs = std::filesystem;
namespace usblp = zel::usbport::usblp;

// A device counts only with the build's vendor id and one of its two product ids; any other
// printer on the bus is ignored.
bool ours(unsigned vendor, unsigned product) {
    return vendor == ZELUSB_VENDOR_ID && (product == ZELUSB_PRODUCT_ID1 || product == ZELUSB_PRODUCT_ID2);
}

std::string groupOf(const std::string& node) {
    struct stat st {};
    // The advice still needs a group to name, so a node that cannot be stat'ed gets "lp". A gid
    // without a group entry is shown as its number.
    if (stat(node.c_str(), &st) != 0) return "lp";
    const group* g = getgrgid(st.st_gid);
    return g ? g->gr_name : std::to_string(st.st_gid);
}

// The same open as the library's: refused for the same reason.
int tryOpen(const std::string& node) { return usblp::openPrinterNode(node).error; }

std::optional<unsigned> readId(const fs::path& file) {
    const auto text = zel::usbport::readTextFile(file.string());
    return text ? usblp::parseUsbId(*text) : std::nullopt;
}

// The USB ports of our printers' printer interfaces that no driver presents
// as a node: interfaces of class 7 on the bus without a usbmisc child.
std::vector<std::string> portsWithoutNode(const std::string& sysfsRoot) {
    std::vector<std::string> ports;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(sysfsRoot) / "bus/usb/devices", ec), end; !ec && it != end;
         it.increment(ec)) {
        // Entries such as "1-1:1.0" are interfaces; device entries such as "1-1" have no colon and
        // are skipped.
        if (it->path().filename().string().find(':') == std::string::npos) continue;  // a device, not an interface
        // The entries are links, and the real path is needed so that its parent is the device
        // directory holding idVendor and idProduct.
        const fs::path interface = fs::canonical(it->path(), ec);
        if (ec) continue;
        const auto interfaceClass = zel::usbport::readTextFile((interface / "bInterfaceClass").string());
        if (!interfaceClass || usblp::parseInterfaceClass(*interfaceClass) != usblp::kPrinterInterfaceClass) continue;
        // A usbmisc child means usblp bound this interface and made a node, which enumerateUsblp
        // already reports.
        if (fs::exists(interface / "usbmisc", ec)) continue;
        const fs::path device = interface.parent_path();
        const auto vendor = readId(device / "idVendor"), product = readId(device / "idProduct");
        if (vendor && product && ours(*vendor, *product)) ports.push_back(device.filename().string());
    }
    // A device with several printer interfaces lacking a node would be listed once per interface;
    // sorting then unique leaves each port once, in name order.
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

} // namespace

UsbPrinters inspectUsbPrinters() {
    const std::string sysfsRoot = zel::platform::sysfsRootFromEnvironment();
    UsbPrinters found;
    for (const usblp::UsblpDevice& d : usblp::enumerateUsblp(sysfsRoot, zel::platform::devRootFromEnvironment()))
        if (ours(d.vendor, d.product)) found.nodes.push_back({d.node, tryOpen(d.node), groupOf(d.node)});
    found.withoutNode = portsWithoutNode(sysfsRoot);
    return found;
}

std::vector<std::string> openAdvice(const UsbPrinters& found) {
    std::vector<std::string> advice;
    for (const PrinterNode& n : found.nodes) {
        // Only the errno of the test open decides the line; 0 means the node opened, so that
        // printer adds nothing.
        switch (n.openError) {
        case 0: break;
        case EACCES:
        case EPERM:
            advice.push_back(n.node + " belongs to group " + n.group + ", and this user may not open it: " +
                             "add yourself to the group " + n.group + ", see README (\"Printer permissions\")");
            break;
        case EBUSY:
            advice.push_back(n.node + " is held by another program (the printer driver lets one program at " +
                             "a time open it): end that program or wait for it; \"fuser " + n.node +
                             "\" names it");
            break;
        default:
            advice.push_back(n.node + " cannot be opened: " + std::strerror(n.openError));
        }
    }
    for (const std::string& port : found.withoutNode)
        advice.push_back("a printer is on the USB bus (port " + port + ") but has no device node: the kernel's " +
                         "USB printer driver is not loaded (\"sudo modprobe usblp\"), or another program has " +
                         "taken the printer from it; see README (\"When no printer is found\")");
    return advice;
}

std::string adviceAfterOpenFailure(unsigned short code, std::string_view tool) {
    // Other codes, and the other backends, get an empty string, since these checks only describe
    // usblp nodes.
    if (code != ZELUSB_E_NO_PRINTER || zel::platform::usbBackendFromEnvironment() != zel::platform::UsbBackend::Usblp)
        return {};
    std::string text;
    // Each line starts with a newline so the text can be appended straight after the tool's
    // failure line; no causes found gives an empty string.
    for (const std::string& line : openAdvice(inspectUsbPrinters())) text += "\n" + std::string(tool) + ": " + line;
    return text;
}

} // namespace zeltools
