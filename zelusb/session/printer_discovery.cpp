#include "zelusb/session/printer_discovery.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "zelusb.h"
#include "zelusb/result_code.h"
#include "zelusb/api/printer_listing.h"
#include "zelusb/protocol/model_table.h"
#include "zelusb/protocol/pipes.h"
#include "zelusb/session/printer_identity.h"
#include "zelusb/session/printer_session.h"

namespace zel {

namespace {


// The lock name of a printer: its device path without the platform prefix.
std::string mutexName(const char* path) {
    const std::size_t length = std::strlen(path);
    return length > 4 ? std::string(path + 4, length - 4) : std::string();
}

void openMutex(std::size_t device, const char* path) {
    PrinterTable& table = printerTable();
    if (table.mutex(device)) return;  // already open in this process: reuse it
    table.setMutex(device, std::shared_ptr<platform::NamedMutex>(platform::NamedMutex::open(mutexName(path))));
}

bool deviceOpen(std::uint8_t index) {
    return index < PrinterTable::kSize && printerTable()[index].device != -1;
}

} // namespace

bool isRecognisedPrinterPath(const char* path) {
    if (!path || std::strlen(path) < 25) return false;
    char vendor[5], product1[5], product2[5];
    std::snprintf(vendor, sizeof vendor, "%04x", static_cast<unsigned>(ZELUSB_VENDOR_ID) & 0xFFFFu);
    std::snprintf(product1, sizeof product1, "%04x", static_cast<unsigned>(ZELUSB_PRODUCT_ID1) & 0xFFFFu);
    std::snprintf(product2, sizeof product2, "%04x", static_cast<unsigned>(ZELUSB_PRODUCT_ID2) & 0xFFFFu);
    return std::memcmp(path + 12, vendor, 4) == 0 &&
           (std::memcmp(path + 21, product1, 4) == 0 || std::memcmp(path + 21, product2, 4) == 0);
}

short enumeratePrinters(PrinterSession& session, std::uint8_t list[128]) {
    PrinterTable& table = printerTable();
    const std::uint8_t remembered = session.selectedPrinter;
    short listed = 0;
    std::uint16_t opened = 0;

    for (std::uint16_t position = 0; position < session.maxPrinters; ++position) {
        char path[ZELUSB_DEVICE_PATH_SIZE] = {};
        int h = session.usb.checkDeviceName(position);
        if (h != -1) {
            // Already open here: record it and list it again, nothing is sent.
            if (h < 0 || h >= PrinterTable::kSize) continue;
            table[h].device = h;
            if (session.usb.getDeviceName(h, path)) {
                openMutex(static_cast<std::size_t>(h), path);
                list[listed++] = static_cast<std::uint8_t>(h);
            }
            continue;
        }

        h = session.usb.open(position);
        if (h == -1) continue;
        if (h < 0 || h >= PrinterTable::kSize) {  // not a table position: never use it
            session.usb.close(h);
            continue;
        }
        PrinterEntry& entry = table[h];
        entry.device = h;
        const bool named = session.usb.getDeviceName(h, path) != 0;
        if (named) openMutex(static_cast<std::size_t>(h), path);
        session.printersOpened = ++opened;

        const std::shared_ptr<platform::NamedMutex> lock = table.mutex(static_cast<std::size_t>(h));
        const bool held = lock && lock->lock(platform::NamedMutex::kInfinite) != platform::WaitResult::Failed;
        bool appended = false;
        if (named && isRecognisedPrinterPath(path)) {
            entry.modelCode = kRecognisedModelCode;
            if (openPipes(session, h)) {
                if (querySerialNumber(session, h)) {
                    list[listed++] = static_cast<std::uint8_t>(h);
                    appended = true;
                }
                setPrinterClock(session);
            }
        }
        if (held) lock->unlock();

        if (!appended) {
            // Not a printer we can use: close it again. Pipes that opened stay
            // recorded and are closed with the other printers.
            table.setMutex(static_cast<std::size_t>(h), nullptr);
            session.usb.close(h);
            entry.device = -1;
            entry.modelCode = 0;
        }
    }

    if (remembered != PrinterSession::kNoPrinter) {
        std::uint16_t ignored = 0;
        selectPrinterFramed(remembered, &ignored);
    }
    return listed;
}

std::uint8_t selectByIndex(PrinterSession& session, std::uint8_t index, std::uint16_t* result) {
    setResult(result, ZELUSB_E_NO_SUCH_PRINTER);
    if (index == PrinterSession::kNoPrinter) {
        const std::uint8_t current = session.selectedPrinter;
        if (!deviceOpen(current)) return PrinterSession::kNoPrinter;
        setResult(result, ZELUSB_OK);
        return current;
    }
    if (!deviceOpen(index)) return PrinterSession::kNoPrinter;
    const PrinterEntry& entry = printerTable()[index];
    session.print.printByte19 = 2;
    session.selectedPrinter = index;
    session.writePipe = entry.writePipe.load();
    session.readPipe = entry.readPipe.load();
    setResult(result, ZELUSB_OK);
    return index;
}

const std::uint8_t* selectBySerial(PrinterSession& session, const std::uint8_t* serial,
                                   std::uint16_t* result) {
    setResult(result, ZELUSB_E_NO_SUCH_PRINTER);
    PrinterTable& table = printerTable();
    if (serial) {
        for (std::size_t i = 0; i < session.maxPrinters && i < PrinterTable::kSize; ++i) {
            const SerialNumber entrySerial = table.serial(i);
            if (std::memcmp(entrySerial.data(), serial, entrySerial.size()) != 0) continue;
            if (table[i].device != -1) {
                session.selectedPrinter = static_cast<std::uint8_t>(i);
                session.selectedSerial = entrySerial;
                session.writePipe = table[i].writePipe.load();
                session.readPipe = table[i].readPipe.load();
                setResult(result, ZELUSB_OK);
            }
            return session.selectedSerial.data();
        }
        return nullptr;
    }
    const std::uint8_t current = session.selectedPrinter;
    if (current < PrinterTable::kSize) {
        session.selectedSerial = table.serial(current);
        if (table[current].device != -1) setResult(result, ZELUSB_OK);
    }
    return session.selectedSerial.data();
}

void releasePrinterMutexes(PrinterSession& session) {
    PrinterTable& table = printerTable();
    for (std::size_t i = 0; i < session.maxPrinters && i < PrinterTable::kSize; ++i) {
        if (!table.mutex(i)) continue;
        table.setMutex(i, nullptr);
        table.setSerial(i, SerialNumber{});
    }
}

void closeAllPrinters(PrinterSession& session) {
    PrinterTable& table = printerTable();
    for (std::size_t i = 0; i < session.maxPrinters && i < PrinterTable::kSize; ++i) {
        PrinterEntry& entry = table[i];
        if (entry.device != -1) {
            if (session.usb.loaded) session.usb.close(entry.device);
            entry.device = -1;
            entry.modelCode = 0;
            table.setSerial(i, SerialNumber{});
            table.setMutex(i, nullptr);
        }
        closePipeEverywhere(session, entry.writePipe);
        closePipeEverywhere(session, entry.readPipe);
    }
    printersListed = false;
    session.firstSelectionDone = false;
}

} // namespace zel
