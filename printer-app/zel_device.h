// The device scheme "zel://SERIAL": PAPPL's devices backed by libzelusb's
// listing. Registered as a USB scheme, so that PAPPL's auto-add (the
// "autoadd" sub-command and printers plugged in while the server runs)
// considers these printers; PAPPL leaves custom local schemes out of it.
#pragma once

#include <string>

#include <pappl/pappl.h>

#include "printer-app/library_thread.h"

namespace zelprintd {

// What an open device holds: the thread that owns its library session, with
// the printer selected there.
struct DeviceLink {
    LibraryThread thread;
    std::string serial;
    std::string model;
};

void addDeviceScheme();

// The link of an open zel:// device (null for another kind of device).
DeviceLink* linkOf(pappl_device_t* device);

// Selects the link's printer again when it was unplugged and came back
// (runs on the link's thread); 0 when it is selected.
unsigned short reselect(DeviceLink& link);

} // namespace zelprintd
