// Opening a printer's link: its read and write pipe through usbport.
#pragma once

#include <cstdint>

#include "zelusb/protocol/printer_link.h"
#include "zelusb/session/bindings.h"

namespace zel {

// Opens the read and write pipe of device index `device`, whose pipe numbers
// the model table gives for `modelCode`, into a new link. The link closes its
// pipes through usbport with a hold of its own on the library, so that it can
// outlive every session's binding. nullptr when the model is unknown or the
// link cannot be made; a link whose pipes did not both open is returned (it
// closes what did open) but is not usable().
LinkRef openLink(const UsbBinding& usb, int device, std::uint32_t modelCode);

} // namespace zel
