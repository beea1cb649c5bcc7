#include "zelusb/session/printer_discovery.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "zelusb.h"
#include "zelusb/result_code.h"
#include "zelusb/protocol/model_table.h"
#include "zelusb/session/cut_off_page.h"
#include "zelusb/session/link_opening.h"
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

// How long an enumeration waits for the lock of a printer it exchanges with.
// Other users hold it for one exchange (milliseconds; an operation itself
// gives up after 500 ms), so twice the operation wait rides out any short
// hold. A longer hold is a page in progress, which may last minutes: the
// enumeration does not wait for it (see enumeratePrinters in the header).
constexpr std::uint32_t kEnumerationWaitMs = 1000;

// True when the calling thread now holds the lock (a lock whose holder died
// is handed over, and counts as held here). The first to take it after a
// page was cut off ends that page's data phase before anything is asked.
bool takeTurn(platform::NamedMutex& lock, const LinkRef& link, std::uint32_t waitMs = kEnumerationWaitMs) {
    const platform::WaitResult wait = lock.lock(waitMs);
    if (wait != platform::WaitResult::Acquired && wait != platform::WaitResult::Abandoned) return false;
    if (lock.outermostHold()) endCutOffPage(lock, link);
    return true;
}

void markPending(std::size_t index) {
    PrinterTable& table = printerTable();
    table.setSerial(index, SerialNumber{});
    table.setSerialPending(index, true);
}

// The serial number and clock exchange with a printer whose lock the caller
// holds. A printer that does not answer its serial query (one that takes
// commands as page data, say) is sent nothing more in this listing, and its
// serial number stays pending.
void exchangeIdentity(const LinkRef& link, std::size_t index) {
    const auto serial = querySerialNumber(link);
    if (!serial) {
        markPending(index);
        return;
    }
    PrinterTable& table = printerTable();
    table.setSerial(index, *serial);
    table.setSerialPending(index, false);
    setPrinterClock(link);
}

// A newly opened recognised printer: its link, then, with its lock, its
// serial number and clock. True when its link opened: it is listed, with its
// serial number pending when the lock was held elsewhere or the serial
// query went unanswered.
bool identify(const UsbBinding& usb, int device, const std::shared_ptr<platform::NamedMutex>& lock) {
    PrinterTable& table = printerTable();
    const auto index = static_cast<std::size_t>(device);
    LinkRef link = openLink(usb, device, kRecognisedModelCode);
    if (!link || !link->usable()) return false;
    table.setLink(index, link);
    if (!lock || !takeTurn(*lock, link)) {
        markPending(index);
        return true;
    }
    exchangeIdentity(link, index);
    lock->unlock();
    return true;
}

// A listed printer whose serial number is pending: one more try when its
// lock is free now. The enumeration that listed it already waited for it; a
// later listing does not wait again for a printer another program holds
// (a caller that lists, then uses another printer, would pay for it).
void completeIdentity(std::size_t index) {
    PrinterTable& table = printerTable();
    const std::shared_ptr<platform::NamedMutex> lock = table.mutex(index);
    const LinkRef link = table.link(index);
    if (!lock || !link || !takeTurn(*lock, link, 0)) return;
    exchangeIdentity(link, index);
    lock->unlock();
}

void select(PrinterSession& session, std::size_t index) {
    session.selection.printer = static_cast<std::uint8_t>(index);
    session.selection.link.set(printerTable().link(index));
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
    const UsbBinding& usb = session.libraries.usb;
    if (!usb.loaded) return 0;
    PrinterTable& table = printerTable();
    short listed = 0;
    std::uint16_t opened = 0;

    for (std::uint16_t position = 0; position < session.selection.maxPrinters; ++position) {
        char path[ZELUSB_DEVICE_PATH_SIZE] = {};
        int h = usb.checkDeviceName(position);
        if (h != -1) {
            // Already open here: record it and list it again, nothing is sent.
            if (h < 0 || h >= PrinterTable::kSize) continue;
            table.setDevice(static_cast<std::size_t>(h), h);
            if (usb.getDeviceName(h, path)) {
                openMutex(static_cast<std::size_t>(h), path);
                if (table.serialPending(static_cast<std::size_t>(h))) completeIdentity(static_cast<std::size_t>(h));
                list[listed++] = static_cast<std::uint8_t>(h);
            }
            continue;
        }

        h = usb.open(position);
        if (h == -1) continue;
        if (h < 0 || h >= PrinterTable::kSize) {  // not a table position: never use it
            usb.close(h);
            continue;
        }
        const auto index = static_cast<std::size_t>(h);
        table.setDevice(index, h);
        const bool named = usb.getDeviceName(h, path) != 0;
        if (named) openMutex(index, path);
        session.selection.printersOpened = ++opened;

        const bool usable = named && isRecognisedPrinterPath(path) && identify(usb, h, table.mutex(index));
        if (usable) {
            list[listed++] = static_cast<std::uint8_t>(h);
        } else {
            // Not a printer we can use: close it again, with its lock and link.
            table.clear(index);
            usb.close(h);
        }
    }
    return listed;
}

std::uint8_t selectByIndex(PrinterSession& session, std::uint8_t index, std::uint16_t* result) {
    setResult(result, ZELUSB_E_NO_SUCH_PRINTER);
    PrinterTable& table = printerTable();
    if (index == PrinterSession::kNoPrinter) {
        const std::uint8_t current = session.selection.printer;
        if (!table.open(current)) return PrinterSession::kNoPrinter;
        setResult(result, ZELUSB_OK);
        return current;
    }
    if (!table.open(index)) return PrinterSession::kNoPrinter;
    session.pageSetup.print.tag20 = 2;
    select(session, index);
    setResult(result, ZELUSB_OK);
    return index;
}

const std::uint8_t* selectBySerial(PrinterSession& session, const std::uint8_t* serial,
                                   std::uint16_t* result) {
    setResult(result, ZELUSB_E_NO_SUCH_PRINTER);
    PrinterTable& table = printerTable();
    if (serial) {
        for (std::size_t i = 0; i < session.selection.maxPrinters && i < PrinterTable::kSize; ++i) {
            const SerialNumber entrySerial = table.serial(i);
            if (std::memcmp(entrySerial.data(), serial, entrySerial.size()) != 0) continue;
            if (table.open(i)) {
                select(session, i);
                session.selection.serial = entrySerial;
                setResult(result, ZELUSB_OK);
            }
            return session.selection.serial.data();
        }
        return nullptr;
    }
    const std::uint8_t current = session.selection.printer;
    if (current < PrinterTable::kSize) {
        session.selection.serial = table.serial(current);
        if (table.open(current)) setResult(result, ZELUSB_OK);
    }
    return session.selection.serial.data();
}

void releasePrinterMutexes(PrinterSession& session) {
    PrinterTable& table = printerTable();
    for (std::size_t i = 0; i < session.selection.maxPrinters && i < PrinterTable::kSize; ++i) {
        if (!table.mutex(i)) continue;
        table.setMutex(i, nullptr);
        table.setSerial(i, SerialNumber{});
    }
}

void closeAllPrinters(PrinterSession& session) {
    PrinterTable& table = printerTable();
    // Every entry, not only those below the session's printer bound: nothing
    // of a closed process state may stay open.
    for (std::size_t i = 0; i < PrinterTable::kSize; ++i) {
        const int device = table.device(i);
        if (device != -1) session.libraries.usb.close(device);
        table.clear(i);
    }
    printersListed = false;
    session.selection.firstDone = false;
}

} // namespace zel
