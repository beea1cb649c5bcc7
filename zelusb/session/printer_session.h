// The object behind one slot of the session registry: everything one
// application thread needs to drive a printer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/named_mutex.h"
#include "zelusb/session/bindings.h"
#include "zelusb/session/page_format.h"
#include "zelusb/session/printer_selection.h"
#include "zelusb/session/session_buffers.h"
#include "zelusb/session/session_part.h"

namespace zel {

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
};

// What the next page is printed with.
struct PageSetup {
    PrintSettings print;
    PageFormat format;
    // The cut list last sent to the printer: its count byte (0xFF when the
    // last call passed no list) and its 36 positions (0 where not given).
    struct CutList {
        std::uint8_t count = 0;
        std::array<std::uint16_t, 36> positions{};
    } cutList;
};

// The open for download mode (zelusb_openDownload).
struct DownloadOpening {
    bool opening = false;  // while the open for download runs: colour matching stays out
    int argument = -1;     // of the last open for download that succeeded
    bool opened = false;   // until release: the session keeps the download part (firmware/)
};

class PrinterSession {
public:
    static constexpr std::uint8_t kNoPrinter = PrinterSelection::kNone;

    PrinterSession();
    ~PrinterSession() = default;
    PrinterSession(const PrinterSession&) = delete;
    PrinterSession& operator=(const PrinterSession&) = delete;

    // Loads the bindings, reserves the buffers and, once per process,
    // enumerates the printers (on this session's usbport binding). 1, or 0
    // with result set to 1000, 1002, 1003, 1004 or 1009. Runs under the
    // library lock.
    bool open(std::uint16_t* result);

    // The open of download mode: colour matching is not loaded, and the
    // session keeps the download part (firmware/) from now on.
    bool openForDownload(int argument, std::uint16_t* result);

    // Tears the session down; disposeColourWorld is false for the sessions
    // whose teardown must leave the process's colour world alone. Runs under
    // the library lock.
    void release(bool disposeColourWorld);

    // The run-time libraries the session is bound to (bindings.h).
    LibraryBindings libraries;

    // The work buffer (session_buffers.h): white on first use, empty while
    // it is not reserved.
    std::span<std::uint8_t> workBuffer() { return work_.get(); }
    bool workBufferReserved() const { return work_.reserved(); }
    PacketBuffer packet;

    PrinterSelection selection;  // the only part the device watcher changes
    PageSetup pageSetup;
    DownloadOpening download;

    // Printer locks this session's thread holds, most recent last.
    std::vector<std::shared_ptr<platform::NamedMutex>> heldPrinterLocks;

    // The parts of the layers above (session_part.h), made by them on first
    // use, destroyed by release().
    std::array<std::unique_ptr<SessionPart>, kPartSlots> parts;

    bool initialised = false;  // the fields were set up by a first open

private:
    void resetFields();
    bool reserveBuffers();
    // Loads the colour binding under the colour lock (see colour_lock.h).
    bool loadColourBinding();
    // Enumerates the printers for the first open of the process. False when
    // none was listed.
    bool listPrinters();

    WorkBuffer work_;
};

} // namespace zel
