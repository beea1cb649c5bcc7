/*
 * Turns the library's status into PAPPL reasons and supplies. updatePrinterStatus opens the
 * printer's device, reselects it by serial and reads its state on the device's LibraryThread, then
 * closes the device before publishing. printerCreated adds the information page and does a first
 * update, and blinkLed sends Identify-Printer through the same thread.
 */
#include "printer-app/printer_status.h"

#include "printer-app/attached_printers.h"
#include "printer-app/printer_condition.h"
#include "printer-app/printer_page.h"
#include "printer-app/supplies.h"
#include "printer-app/zel_device.h"
#include "zelusb.h"

namespace zelprintd {

void showCondition(pappl_printer_t* printer, unsigned short status) {
    const pappl_preason_t reasons = reasonsFor(status);
    // Sets the status's reasons and clears the rest of kDeviceReasons: a jam sets media-jam and
    // clears media-empty, door-open and the others, leaving reasons outside that set untouched.
    papplPrinterSetReasons(printer, reasons, kDeviceReasons & ~reasons);
}

bool updatePrinterStatus(pappl_printer_t* printer) {
    pappl_device_t* device = papplPrinterOpenDevice(printer);
    if (!device) {
        // Printing (the job's driver keeps the state) or not attached.
        if (papplPrinterGetState(printer) != IPP_PSTATE_PROCESSING) showCondition(printer, ZELUSB_E_NOT_RECOGNISED);
        return true;
    }
    pappl_supply_t supplies[2];
    int count = 0;
    unsigned short status = ZELUSB_E_NOT_RECOGNISED;
    if (DeviceLink* link = linkOf(device)) {
        link->thread.run([&] {
            status = selectAgain(link->serial);
            // State and supplies are read only after reselection succeeds; otherwise count stays
            // 0.
            if (status == ZELUSB_OK) status = readState(2, supplies, &count);
        });
    }
    papplPrinterCloseDevice(printer);
    showCondition(printer, status);
    // With no supplies read, the printer keeps the supplies it last had.
    if (count > 0) papplPrinterSetSupplies(printer, count, supplies);
    return true;
}

unsigned short readState(int max, pappl_supply_t* supplies, int* count) {
    const unsigned short status = selectedStatus();
    *count = suppliesFor(status, reasonsFor(status) == PAPPL_PREASON_OFFLINE ? -1 : selectedPrintsLeft(), max, supplies);
    return status;
}

void printerCreated(pappl_printer_t* printer, void*) {
    addPrinterPage(printer);
    updatePrinterStatus(printer);
}

void blinkLed(pappl_device_t* device) {
    if (DeviceLink* link = linkOf(device))
        link->thread.run([] {
            unsigned short code = 0;
            zelusb_blinkLED(&code);
        });
}

} // namespace zelprintd
