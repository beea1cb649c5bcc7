// The object behind one slot of the session registry: everything one
// application thread needs to drive a printer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/named_mutex.h"
#include "zelusb/session/bindings.h"
#include "zelusb/session/page_format.h"
#include "zelusb/session/printer_table.h"
#include "zelusb/session/selected_link.h"
#include "zelusb/session/session_parts.h"

namespace zel {

class FileAccess;
class UsbportLoader;
class ImageEffectsOwner;
class ModelTable;
class ColorMatcher;

// Settings a session keeps for the next page.
struct PrintSettings {
    std::uint16_t copies = 1;
    std::uint16_t imageFormat = 3;
    std::uint16_t bytesPerPixel = 3;
    // Values stored with printer information tags 20, 21, 23 and 29; the
    // Print Command carries them (PrintFields).
    std::uint16_t tag20 = 2;
    std::uint8_t tag21 = 0;
    std::uint8_t tag23 = 0;
    std::uint8_t tag29 = 0;
    std::uint8_t dumpFlag = 0;      // tag 99
    std::array<int, 9> filter{0, 0, 0, 0, 100, 0, 0, 0, 0};  // sharpening, centre 100
    std::array<std::array<std::uint8_t, 256>, 6> tables = identityTables();

    static std::array<std::array<std::uint8_t, 256>, 6> identityTables();
};

// The outgoing packet of the print data stream.
struct PacketBuffer {
    static constexpr std::uint32_t kSize = 4096;
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t capacity = 0;
    std::uint32_t freeCount = 0;
};

class PrinterSession {
public:
    static constexpr std::size_t kWorkBufferSize = 4u * 1024u * 1024u;
    static constexpr std::uint8_t kNoPrinter = 255;

    PrinterSession();
    ~PrinterSession();  // destroys whatever components are still present
    PrinterSession(const PrinterSession&) = delete;
    PrinterSession& operator=(const PrinterSession&) = delete;

    // Builds what is missing, loads the bindings, reserves the buffers and,
    // once per process, enumerates the printers (on this session's usbport
    // binding). 1, or 0 with result set to
    // 1000, 1002, 1003, 1004 or 1009. Runs under the library lock.
    bool open(std::uint16_t* result);

    // The open of download mode: colour matching is not loaded and the two
    // download components are added.
    bool openForDownload(int argument, std::uint16_t* result);

    // Tears the session down; disposeColourWorld is false for the sessions
    // whose teardown must leave the process's colour world alone. Runs under
    // the library lock.
    void release(bool disposeColourWorld);

    // --- state
    bool initialised = false;
    bool firstSelectionDone = false;
    bool downloadMode = false;
    int downloadArgument = -1;

    UsbBinding usb;
    ColorMatchBinding colour;
    ImageFxBinding imageFx;

    // The work buffer: kWorkBufferSize bytes reserved at open, filled with
    // 0xFF on first use (an idle session costs no memory for it). nullptr
    // while it is not reserved.
    std::uint8_t* workBuffer();
    bool workBufferReserved() const { return workBuffer_ != nullptr; }

    PacketBuffer packet;

    // The selected printer and a reference to its link; the device watcher
    // may clear both from its own thread.
    std::atomic<std::uint8_t> selectedPrinter{kNoPrinter};
    SelectedLink link;
    SerialNumber selectedSerial{};
    std::uint16_t maxPrinters = 128;
    std::uint16_t printersOpened = 0;

    PrintSettings print;
    PageFormat pageFormat;

    // The cut list last sent to the printer: its count byte (0xFF when the
    // last call passed no list) and its 36 positions (0 where not given).
    struct CutList {
        std::uint8_t count = 0;
        std::array<std::uint16_t, 36> positions{};
    } cutList;

    // Printer locks this session's thread holds, most recent last.
    std::vector<std::shared_ptr<platform::NamedMutex>> heldPrinterLocks;

    // --- components, in creation order
    std::unique_ptr<FileAccess> fileAccess;
    std::unique_ptr<UsbportLoader> usbportLoader;
    std::unique_ptr<ImageEffectsOwner> imageEffectsOwner;
    std::shared_ptr<ImagePipeline> imagePipeline;
    std::unique_ptr<ModelTable> modelTable;
    std::shared_ptr<ColourAdjustmentWorkspace> colourAdjustmentWorkspace;
    std::shared_ptr<ColourAdjustmentTables> colourAdjustmentTables;
    std::unique_ptr<ColorMatcher> colorMatcher;
    std::shared_ptr<DownloadState> downloadState;  // download mode only
    std::shared_ptr<MotReader> motReader;          // download mode only

private:
    void resetFields();
    bool reserveBuffers();
    // Enumerates the printers for the first open of the process. False when
    // none was listed.
    bool listPrinters();

    std::unique_ptr<std::uint8_t[]> workBuffer_;
    bool workBufferFilled_ = false;
    bool createComponents();
    void destroyComponents();
};

} // namespace zel
