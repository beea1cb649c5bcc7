#include "zelusb/api/printer_listing.h"

#include <cstring>

#include "zelusb.h"
#include "zelusb/result_code.h"
#include "zelusb/session/printer_discovery.h"
#include "zelusb/session/printer_session.h"
#include "zelusb/session/session_registry.h"

namespace zel {

namespace {

// The calling thread's session, claiming a slot for it; nullptr (code 1501
// left in result) when no slot can be claimed or the slot has no session yet.
PrinterSession* claimedSession() {
    const int slot = registry().claimThreadSlot();
    return slot == -1 ? nullptr : registry().session(slot);
}

// The enumeration of the listing exports, on slot 0's session. Under the
// library lock. The enumeration changes no session; a listing binds the
// calling thread to a slot, as the selection does, when slot 0 has a printer
// selected.
short listOnFirstSession(std::uint8_t list[128]) {
    PrinterSession* first = registry().session(0);
    if (!first) return 0;
    const short count = enumeratePrinters(*first, list);
    if (first->selection.printer != PrinterSession::kNoPrinter) registry().claimThreadSlot();
    return count;
}

} // namespace

short listupPrinter(std::uint8_t list[128]) {
    std::lock_guard<platform::RecursiveLock> hold(registry().lock());
    std::memset(list, 0xFF, 128);
    return listOnFirstSession(list);
}

short listupPrinterSN(std::uint8_t serials[1024]) {
    std::lock_guard<platform::RecursiveLock> hold(registry().lock());
    std::memset(serials, 0xFF, 1024);
    std::uint8_t list[128];
    std::memset(list, 0xFF, sizeof list);
    const short count = listOnFirstSession(list);
    if (count < 1) return 0;  // every listed printer fits: 128 serial numbers of 8 bytes
    for (short k = 0; k < count; ++k) {
        const SerialNumber serial = printerTable().serial(list[k]);
        std::memcpy(serials + k * 8, serial.data(), serial.size());
    }
    return count;
}

std::uint8_t selectPrinterFramed(std::uint8_t index, std::uint16_t* result) {
    setResult(result, ZELUSB_E_NO_SESSION);
    std::lock_guard<platform::RecursiveLock> hold(registry().lock());
    PrinterSession* s = claimedSession();
    return s ? selectByIndex(*s, index, result) : PrinterSession::kNoPrinter;
}

const std::uint8_t* selectPrinterSNFramed(const std::uint8_t* serial, std::uint16_t* result) {
    setResult(result, ZELUSB_E_NO_SESSION);
    std::lock_guard<platform::RecursiveLock> hold(registry().lock());
    PrinterSession* s = claimedSession();
    return s ? selectBySerial(*s, serial, result) : nullptr;
}

} // namespace zel
