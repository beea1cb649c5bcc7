#include "zelusb/session/printer_session.h"

#include <cstring>

#include "zelusb.h"
#include "zelusb/result_code.h"
#include "zelusb/protocol/model_table.h"
#include "zelusb/session/allocation.h"
#include "zelusb/session/color_matcher.h"
#include "zelusb/session/file_access.h"
#include "zelusb/session/image_effects_owner.h"
#include "zelusb/session/printer_discovery.h"
#include "zelusb/session/usbport_loader.h"
#include "platform/diagnostics.h"

namespace zel {

namespace {

// Creates a missing component; false when it cannot be allocated.
template <class T, class... Args>
bool ensure(std::unique_ptr<T>& component, Args&&... args) {
    if (!component) component = tryCreate<T>(std::forward<Args>(args)...);
    return component != nullptr;
}

// Makes a missing part of a layer above the session; false when it cannot be
// allocated.
template <class T, class Maker>
bool ensurePart(std::shared_ptr<T>& part, Maker&& make) {
    if (!part) part = make();
    return part != nullptr;
}

} // namespace

PrinterSession::PrinterSession() { resetFields(); }

PrinterSession::~PrinterSession() { destroyComponents(); }

void PrinterSession::resetFields() {
    firstSelectionDone = false;
    downloadMode = false;
    downloadArgument = -1;
    selectedPrinter = kNoPrinter;
    link.reset();
    selectedSerial.fill(0xFF);
    maxPrinters = PrinterTable::kSize;
    printersOpened = 0;
    print = PrintSettings{};
    pageFormat = PageFormat{};
    cutList = CutList{};
}

bool PrinterSession::createComponents() {
    return ensure(fileAccess) && ensure(usbportLoader, usb) && ensure(imageEffectsOwner, imageFx) &&
           ensurePart(imagePipeline, [this] { return makeImagePipeline(*this); }) && ensure(modelTable) &&
           ensurePart(colourAdjustmentWorkspace, makeColourAdjustmentWorkspace) &&
           ensurePart(colourAdjustmentTables, makeColourAdjustmentTables) && ensure(colorMatcher, colour);
}

void PrinterSession::destroyComponents() {
    imagePipeline.reset();
    colorMatcher.reset();
    usbportLoader.reset();
    imageEffectsOwner.reset();
    fileAccess.reset();
    downloadState.reset();
    motReader.reset();
    modelTable.reset();
    colourAdjustmentWorkspace.reset();
    colourAdjustmentTables.reset();
}

std::uint8_t* PrinterSession::workBuffer() {
    if (workBuffer_ && !workBufferFilled_) {
        std::memset(workBuffer_.get(), 0xFF, kWorkBufferSize);
        workBufferFilled_ = true;
    }
    return workBuffer_.get();
}

bool PrinterSession::reserveBuffers() {
    if (!workBuffer_) {
        // Reserved only: the pages are touched (and become resident) when the
        // buffer is first used.
        workBuffer_ = tryAllocateBytes(kWorkBufferSize);
        if (!workBuffer_) return false;
        workBufferFilled_ = false;
    }
    if (!packet.data) {
        packet.data = tryAllocateBytes(PacketBuffer::kSize);
        if (!packet.data) return false;
        packet.capacity = packet.freeCount = PacketBuffer::kSize;
    }
    return true;
}

bool PrinterSession::listPrinters() {
    printerTable().reset(0);
    std::uint8_t list[128];
    std::memset(list, 0xFF, sizeof list);
    const short listed = enumeratePrinters(*this, list);
    // Later listings visit only the positions this one opened; after a
    // listing that found nothing every position is visited again, so a
    // printer plugged in before the next open is found.
    if (listed <= 0) return false;
    maxPrinters = printersOpened;
    return true;
}

bool PrinterSession::open(std::uint16_t* result) {
    if (!printersListed) printerTable().reset(0xFF);
    if (!initialised) {
        resetFields();
        initialised = true;
    }
    if (!createComponents()) {
        setResult(result, ZELUSB_E_MEMORY);
        return false;
    }
    // Every open starts the colour set-up afresh.
    colorMatcher->clear();

    if (!usbportLoader->load()) {
        setResult(result, ZELUSB_E_USBPORT);
        return false;
    }
    colorMatcher->clear();
    if (!downloadMode && !colorMatcher->load()) {
        setResult(result, ZELUSB_E_COLORXFORM);
        return false;
    }
    if (!imageEffectsOwner->load()) {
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
    if (!firstSelectionDone) {
        std::uint16_t ignored = 0;
        selectByIndex(*this, 0, &ignored);
        firstSelectionDone = true;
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
    downloadArgument = argument;
    downloadMode = true;
    const bool ok = open(result);
    if (ok) {
        ensurePart(downloadState, [this] { return makeDownloadState(*this); });
        ensurePart(motReader, makeMotReader);
    }
    downloadMode = false;
    if (!ok) downloadArgument = -1;
    return ok;
}

void PrinterSession::release(bool disposeColourWorld) {
    releasePrinterMutexes(*this);
    link.reset();
    selectedPrinter = kNoPrinter;
    workBuffer_.reset();
    workBufferFilled_ = false;
    packet = PacketBuffer{};
    closeAllPrinters(*this);
    if (imagePipeline) releaseColourWorld(*imagePipeline, disposeColourWorld);
    if (colorMatcher)
        colorMatcher->unload();
    else
        unloadBinding(colour);
    unloadBinding(usb);
    unloadBinding(imageFx);
    destroyComponents();
    downloadArgument = -1;
}

} // namespace zel
