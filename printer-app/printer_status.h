// The printer's state in PAPPL: printer-state-reasons and supplies from the
// library's status, refreshed by PAPPL's status callback while no job runs
// and set by the driver as soon as a job meets a fault.
#pragma once

#include <pappl/pappl.h>

namespace zelprintd {

// PAPPL's status callback: asks the printer (offline when it cannot be
// opened) and updates reasons and supplies.
bool updatePrinterStatus(pappl_printer_t* printer);

// Replaces the reasons this driver owns with those of `status`.
void showCondition(pappl_printer_t* printer, unsigned short status);

// Flashes the printer's light (Identify-Printer).
void blinkLed(pappl_device_t* device);

} // namespace zelprintd
