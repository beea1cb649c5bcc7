// The printer's state in PAPPL: printer-state-reasons and supplies from the
// library's status, refreshed by PAPPL's status callback while no job runs
// and set by the driver as soon as a job meets a fault.
#pragma once

#include <pappl/pappl.h>

namespace zelprintd {

// PAPPL's status callback: asks the printer (offline when it cannot be
// opened) and updates reasons and supplies.
bool updatePrinterStatus(pappl_printer_t* printer);

// A new printer (or one loaded from the state): its state and supplies are
// known from the start.
void printerCreated(pappl_printer_t* printer, void* data);

// Replaces the reasons this driver owns with those of `status`.
void showCondition(pappl_printer_t* printer, unsigned short status);

// The state of the selected printer and its supplies (at most `max`, their
// number in *count); runs on the printer's LibraryThread.
unsigned short readState(int max, pappl_supply_t* supplies, int* count);

// Flashes the printer's light (Identify-Printer).
void blinkLed(pappl_device_t* device);

} // namespace zelprintd
