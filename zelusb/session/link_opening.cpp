#include "zelusb/session/link_opening.h"

#include <memory>

#include "zelusb/protocol/model_table.h"
#include "zelusb/session/allocation.h"

namespace zel {

namespace {

// usbport's pipe close with its own hold on the library; an empty closer when
// the library cannot be held (then no pipe was handed out either).
PrinterLink::PipeCloser pipeCloser() {
    auto library = std::make_shared<platform::SharedLibrary>();
    if (!library->openBeside(libraryAnchor(), UsbBinding::kFileName)) return {};
    auto closePipe = reinterpret_cast<decltype(&SDKUsb_ClosePipe)>(library->symbol("SDKUsb_ClosePipe"));
    if (!closePipe) return {};
    return [library, closePipe](int pipe) { closePipe(pipe); };
}

} // namespace

LinkRef openLink(const UsbBinding& usb, int device, std::uint32_t modelCode) {
    const auto numbers = ModelTable{}.find(modelCode);
    if (!numbers || !usb.loaded) return nullptr;
    PrinterLink::PipeCloser closer = pipeCloser();
    if (!closer) return nullptr;
    const int readPipe = usb.getPipeHandle(device, 0, numbers->read, 0);
    const int writePipe = usb.getPipeHandle(device, 0, numbers->write, 0);
    LinkRef link = tryCreate<const PrinterLink>(writePipe, readPipe, modelCode, std::move(closer));
    if (!link) {  // nothing owns the pipes: close them here
        if (readPipe != -1) usb.closePipe(readPipe);
        if (writePipe != -1) usb.closePipe(writePipe);
    }
    return link;
}

} // namespace zel
