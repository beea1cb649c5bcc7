// zelprintd: the printer application of the ZEL photo printers. Every printer
// attached through libzelusb becomes an IPP Everywhere printer: CUPS adds it
// without a driver, and phones and computers print to it. Built on PAPPL's
// main loop, which gives the sub-commands (server, add, autoadd, devices,
// drivers, printers, status, submit, shutdown, ...).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pappl/pappl.h>

#include "printer-app/app_context.h"
#include "printer-app/driver.h"
#include "printer-app/no_throw.h"
#include "printer-app/plug_watcher.h"
#include "printer-app/server_settings.h"
#include "printer-app/system_setup.h"
#include "printer-app/zel_device.h"

#ifndef ZELPRINTD_VERSION
#define ZELPRINTD_VERSION "0.1.0"
#endif

namespace {

void usage(void*) {
    std::printf("Usage: zelprintd SUB-COMMAND [OPTIONS] [FILES]\n"
                "Serves the attached ZEL photo printers over IPP (see zelprintd(8)).\n\n"
                "Sub-commands: add, autoadd, cancel, default, delete, devices, drivers, jobs, modify,\n"
                "options, printers, server, shutdown, status, submit.\n\n"
                "Server options:\n%s",
                zelprintd::settingsHelp());
}

} // namespace

int main(int argc, char* argv[]) {
    // An `autoadd` run by a server's plug watcher found no server: that
    // server is ending, and none is started in its place.
    if (argc > 1 && std::strcmp(argv[1], "server") == 0 && std::getenv(zelprintd::kWatcherChildVariable)) return 1;
    zelprintd::AppContext context;
    // Before the main loop: the client sub-commands (devices, autoadd) list
    // devices in their own process.
    zelprintd::addDeviceScheme();
    int count = 0;
    pappl_pr_driver_t* drivers = zelprintd::drivers(count);
    return papplMainloop(argc, argv, ZELPRINTD_VERSION, nullptr, count, drivers, zelprintd::noThrow<zelprintd::autoAddDriver>,
                         zelprintd::noThrow<zelprintd::fillDriverData>, nullptr, nullptr,
                         zelprintd::noThrow<zelprintd::createSystem>, usage, &context);
}
