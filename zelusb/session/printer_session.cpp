#include "zelusb/session/printer_session.h"

#include <cstring>

#include "zelusb.h"
#include "zelusb/result_code.h"
#include "zelusb/session/colour_lock.h"
#include "zelusb/session/printer_discovery.h"
#include "platform/diagnostics.h"

namespace zel {

PrinterSession::PrinterSession() { resetFields(); }

void PrinterSession::resetFields() {
    selection.reset();
    pageSetup = PageSetup{};
    download.opening = false;
    download.argument = -1;
}

bool PrinterSession::loadColourBinding() {
    const std::shared_ptr<std::mutex> colourLock = sharedColourLock();
    std::lock_guard<std::mutex> hold(*colourLock);
    return loadBinding(libraries.colour);
}

bool PrinterSession::reserveBuffers() { return work_.reserve() && packet.reserve(); }

bool PrinterSession::listPrinters() {
    printerTable().reset(0);
    std::uint8_t list[128];
    std::memset(list, 0xFF, sizeof list);
    const short listed = enumeratePrinters(*this, list);
    // Later listings visit only the positions this one opened; after a
    // listing that found nothing every position is visited again, so a
    // printer plugged in before the next open is found.
    if (listed <= 0) return false;
    selection.maxPrinters = selection.printersOpened;
    return true;
}

bool PrinterSession::open(std::uint16_t* result) {
    if (!printersListed) printerTable().reset(0xFF);
    if (!initialised) {
        resetFields();
        initialised = true;
    }
    // Every open starts the colour set-up afresh: the binding is forgotten
    // (not unloaded; the colour world goes with the library's own state).
    {
        // The session's own thread may be reading the binding for a page.
        const std::shared_ptr<std::mutex> colourLock = sharedColourLock();
        std::lock_guard<std::mutex> hold(*colourLock);
        libraries.colour = ColourMatchBinding{};
    }
    if (!loadBinding(libraries.usb)) {
        setResult(result, ZELUSB_E_USBPORT);
        return false;
    }
    if (!download.opening && !loadColourBinding()) {
        setResult(result, ZELUSB_E_COLORXFORM);
        return false;
    }
    if (!loadBinding(libraries.imageFx)) {
        setResult(result, ZELUSB_E_IMAGEFX);
        return false;
    }
    if (!reserveBuffers()) {
        setResult(result, ZELUSB_E_MEMORY);
        return false;
    }

    if (!printersListed) {
        if (!listPrinters()) {
            platform::diagnose(platform::DiagnosticsLevel::Errors, "zelusb_open", "printers",
                               "no printer could be opened and identified (1004)");
            setResult(result, ZELUSB_E_NO_PRINTER);
            return false;
        }
        printersListed = true;
    }
    if (!selection.firstDone) {
        std::uint16_t ignored = 0;
        selectByIndex(*this, 0, &ignored);
        selection.firstDone = true;
    }
    setResult(result, ZELUSB_OK);
    return true;
}

bool PrinterSession::openForDownload(int argument, std::uint16_t* result) {
    // The fields are set up first, so that the first open of a session does
    // not reset the download mode it is asked for.
    if (!initialised) {
        resetFields();
        initialised = true;
    }
    download.argument = argument;
    download.opening = true;
    const bool ok = open(result);
    if (ok) download.opened = true;
    download.opening = false;
    if (!ok) download.argument = -1;
    return ok;
}

void PrinterSession::release(bool disposeColourWorld) {
    releasePrinterMutexes(*this);
    selection.drop();
    work_.free();
    packet = PacketBuffer{};
    closeAllPrinters(*this);
    for (std::unique_ptr<SessionPart>& part : parts)
        if (part) part->release(disposeColourWorld);
    unloadBinding(libraries.colour);
    unloadBinding(libraries.usb);
    unloadBinding(libraries.imageFx);
    for (std::unique_ptr<SessionPart>& part : parts) part.reset();
    download.opened = false;
    download.argument = -1;
}

} // namespace zel
