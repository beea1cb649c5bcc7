// The printer's own page in PAPPL's web interface ("Printer information"):
// model, serial number, state, prints left and the media it is loaded for,
// each with its size and the photos a sheet takes.
#pragma once

#include <pappl/pappl.h>

namespace zelprintd {

// Adds the page and its link to a new printer.
void addPrinterPage(pappl_printer_t* printer);
// Removes it when the printer is deleted.
void removePrinterPage(pappl_printer_t* printer);

} // namespace zelprintd
