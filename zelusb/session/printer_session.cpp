#include "zelusb/session/printer_session.h"

#include <cstring>

#include "zelusb.h"
#include "zelusb/result_code.h"
#include "zelusb/api/printer_listing.h"
#include "zelusb/firmware/download_state.h"
#include "zelusb/firmware/mot_reader.h"
#include "zelusb/pipeline/color_matcher.h"
#include "zelusb/pipeline/colour_adjustment.h"
#include "zelusb/pipeline/image_pipeline.h"
#include "zelusb/protocol/command_writer.h"
#include "zelusb/protocol/model_table.h"
#include "zelusb/protocol/response_reader.h"
#include "zelusb/session/allocation.h"
#include "zelusb/session/file_access.h"
#include "zelusb/session/image_effects_owner.h"
#include "zelusb/session/printer_discovery.h"
#include "zelusb/session/usbport_loader.h"

namespace zel {

namespace {


// Creates a missing component; false when it cannot be allocated.
template <class T, class... Args>
bool ensure(std::unique_ptr<T>& component, Args&&... args) {
    if (!component) component = tryCreate<T>(std::forward<Args>(args)...);
    return component != nullptr;
}

} // namespace

std::array<std::array<std::uint8_t, 256>, 6> PrintSettings::identityTables() {
    std::array<std::array<std::uint8_t, 256>, 6> tables{};
    for (auto& table : tables)
        for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i);
    return tables;
}

PrinterSession::PrinterSession() { resetFields(); }

PrinterSession::~PrinterSession() { destroyComponents(); }

void PrinterSession::resetFields() {
    firstSelectionDone = false;
    downloadMode = false;
    downloadArgument = -1;
    readSize = 512;
    writePipe = -1;
    readPipe = -1;
    writePipeNumber = 0;
    readPipeNumber = 0;
    selectedPrinter = kNoPrinter;
    selectedSerial.fill(0xFF);
    maxPrinters = PrinterTable::kSize;
    printersOpened = 0;
    print = PrintSettings{};
}

bool PrinterSession::createComponents() {
    return ensure(commandWriter, *this) && ensure(responseReader, *this) && ensure(fileAccess) &&
           ensure(usbportLoader, usb) && ensure(imageEffectsOwner, imageFx) && ensure(imagePipeline, *this) &&
           ensure(modelTable) && ensure(colourAdjustmentWorkspace) && ensure(colourAdjustmentTables) &&
           ensure(colorMatcher, colour, *fileAccess);
}

void PrinterSession::destroyComponents() {
    imagePipeline.reset();
    commandWriter.reset();
    responseReader.reset();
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

    if (!workBuffer) {
        workBuffer = tryAllocateBytes(kWorkBufferSize);
        if (!workBuffer) {
            setResult(result, ZELUSB_E_MEMORY);
            return false;
        }
        std::memset(workBuffer.get(), 0xFF, kWorkBufferSize);
    }
    if (!packet.data) {
        packet.data = tryAllocateBytes(PacketBuffer::kSize);
        if (!packet.data) {
            setResult(result, ZELUSB_E_MEMORY);
            return false;
        }
        packet.capacity = packet.freeCount = PacketBuffer::kSize;
    }

    if (!printersListed) {
        printerTable().reset(0);
        std::uint8_t list[128];
        const short listed = listupPrinter(list);
        maxPrinters = printersOpened;
        if (listed <= 0) {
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
        if (!downloadState) downloadState = tryCreate<DownloadState>(*commandWriter, *responseReader);
        if (!motReader) motReader = tryCreate<MotReader>();
    }
    downloadMode = false;
    if (!ok) downloadArgument = -1;
    return ok;
}

void PrinterSession::release(bool disposeColourWorld) {
    releasePrinterMutexes(*this);
    workBuffer.reset();
    packet = PacketBuffer{};
    closeAllPrinters(*this);
    if (colorMatcher)
        colorMatcher->unload(disposeColourWorld);
    else
        unloadBinding(colour);
    unloadBinding(usb);
    unloadBinding(imageFx);
    destroyComponents();
    downloadArgument = -1;
}

} // namespace zel
