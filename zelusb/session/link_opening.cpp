#include "zelusb/session/link_opening.h"

#include <memory>
#include <string>
#include <string_view>

#include "zelusb.h"

#include "zelusb/protocol/model_table.h"
#include "zelusb/session/allocation.h"

namespace zel {

namespace {

// usbport's pipe close with its own hold on the library; an empty closer when
// the library cannot be held (then no pipe was handed out either).
PrinterLink::PipeCloser pipeCloser() {
    auto library = std::make_shared<platform::SharedLibrary>();
    if (!library->openBeside(libraryAnchor(), UsbBinding::kFileNames)) return {};
    auto closePipe = reinterpret_cast<decltype(&SDKUsb_ClosePipe)>(library->symbol("SDKUsb_ClosePipe"));
    if (!closePipe) return {};
    return [library, closePipe](int pipe) { closePipe(pipe); };
}

// The name a printer's diagnostics lines give it: the serial number its
// device path carries (\\?\usb#vid_1209&pid_0002#<serial>#{...}), or the
// device index when the path has none.
std::string printerName(const UsbBinding& usb, int device) {
    char path[ZELUSB_DEVICE_PATH_SIZE] = {};
    const std::string_view p = usb.getDeviceName(device, path) ? std::string_view(path) : std::string_view();
    const std::size_t first = p.find('#');
    const std::size_t second = first == p.npos ? p.npos : p.find('#', first + 1);
    const std::size_t third = second == p.npos ? p.npos : p.find('#', second + 1);
    if (third == p.npos || third == second + 1) return "device " + std::to_string(device);
    return std::string(p.substr(second + 1, third - second - 1));
}

} // namespace

LinkRef openLink(const UsbBinding& usb, int device, std::uint32_t modelCode) {
    const auto numbers = ModelTable{}.find(modelCode);
    if (!numbers || !usb.loaded) return nullptr;
    PrinterLink::PipeCloser closer = pipeCloser();
    if (!closer) return nullptr;
    const int readPipe = usb.getPipeHandle(device, 0, numbers->read, 0);
    const int writePipe = usb.getPipeHandle(device, 0, numbers->write, 0);
    LinkRef link =
        tryCreate<const PrinterLink>(writePipe, readPipe, modelCode, std::move(closer), printerName(usb, device));
    if (!link) {  // nothing owns the pipes: close them here
        if (readPipe != -1) usb.closePipe(readPipe);
        if (writePipe != -1) usb.closePipe(writePipe);
    }
    return link;
}

} // namespace zel
