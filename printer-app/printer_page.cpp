/*
 * Registers, for each printer, an "information" resource in PAPPL's web interface and a link to it
 * in navigation and status. showPage writes the page from the printer's driver data, its device
 * URI, the media list from extensionOf(printer) and up to two supplies. removePrinterPage builds
 * the path with the same papplPrinterGetPath call, so both functions address the same resource.
 */
#include "printer-app/printer_page.h"

#include <string>

#include "printer-app/driver.h"
#include "printer-app/no_throw.h"

namespace zelprintd {

namespace {

// Serves both as the page title and as the link's label.
constexpr const char* kLabel = "Printer information";

bool showPage(pappl_client_t* client, void* data) {
    auto* printer = static_cast<pappl_printer_t*>(data);
    // The header sends the HTTP response line itself.
    papplClientHTMLPrinterHeader(client, printer, kLabel, 0, nullptr, nullptr);
    papplClientHTMLPuts(client, "<div class=\"row\"><div class=\"col-12\">\n");
    pappl_pr_driver_data_t data0;
    papplPrinterGetDriverData(printer, &data0);
    papplClientHTMLPrintf(client, "<p>%s, device <tt>%s</tt></p>\n", data0.make_and_model,
                          papplPrinterGetDeviceURI(printer));
    papplClientHTMLPuts(client, "<h2 class=\"title\">Media</h2>\n<table class=\"list\"><thead><tr><th>Medium</th>"
                                "<th>Size</th><th>Pixels (300 dpi)</th><th>Photos per sheet</th><th>IPP name</th>"
                                "</tr></thead><tbody>\n");
    // Sizes are held in hundredths of a millimetre: a width of 10200 prints as 102.00, the %02d
    // keeping 10205 as 102.05 rather than 102.5.
    for (const IppMedium& m : extensionOf(printer).media)
        papplClientHTMLPrintf(client,
                              "<tr><td>%s</td><td>%d.%02d x %d.%02d mm</td><td>%u x %u</td><td>%u</td>"
                              "<td><tt>%s</tt></td></tr>\n",
                              zelprint::mediumCode(m.medium).c_str(), m.width / 100, m.width % 100, m.length / 100,
                              m.length % 100, m.medium.width, m.medium.height, m.medium.panels(), m.name.c_str());
    papplClientHTMLPuts(client, "</tbody></table>\n");
    // At most two supplies are read; count is how many were filled, so a printer reporting none
    // shows no supply lines.
    pappl_supply_t supplies[2];
    const int count = papplPrinterGetSupplies(printer, 2, supplies);
    for (int i = 0; i < count; ++i)
        papplClientHTMLPrintf(client, "<p>%s: %d%%</p>\n", supplies[i].description, supplies[i].level);
    papplClientHTMLPuts(client, "</div></div>\n");
    papplClientHTMLPrinterFooter(client);
    return true;
}

} // namespace

void removePrinterPage(pappl_printer_t* printer) {
    char path[256];
    papplPrinterGetPath(printer, "information", path, sizeof path);
    papplSystemRemoveResource(papplPrinterGetSystem(printer), path);
}

void addPrinterPage(pappl_printer_t* printer) {
    char path[256];
    papplPrinterGetPath(printer, "information", path, sizeof path);
    // The printer pointer is the callback's data, so the resource has to be removed with
    // removePrinterPage before the printer is deleted; noThrow keeps exceptions from crossing
    // PAPPL's C callback.
    papplSystemAddResourceCallback(papplPrinterGetSystem(printer), path, "text/html", noThrow<showPage>, printer);
    papplPrinterAddLink(printer, kLabel, path, PAPPL_LOPTIONS_NAVIGATION | PAPPL_LOPTIONS_STATUS);
}

} // namespace zelprintd
