// What the printer's state (the library's status code) means to IPP: the
// printer-state-reasons it sets, and whether a sheet can be printed now.
#pragma once

#include <pappl/pappl.h>

namespace zelprintd {

// Reasons this driver owns; every update replaces exactly these.
inline constexpr pappl_preason_t kDeviceReasons =
    PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_MEDIA_JAM | PAPPL_PREASON_DOOR_OPEN |
    PAPPL_PREASON_MARKER_SUPPLY_EMPTY | PAPPL_PREASON_OFFLINE | PAPPL_PREASON_OTHER;

// The reasons for a status code: none for ready, busy and passing states,
// media-empty, media-jam, door-open, marker-supply-empty (ink ribbon),
// offline (unplugged or not answering), other for stand-by and the rest.
pappl_preason_t reasonsFor(unsigned short status);

// True for a state in which a sheet cannot start now but can once the fault
// is cleared: printer errors (paper, ribbon, jam, cover), gone or not
// answering, stand-by, busy, held by another program.
bool waitsForPrinter(unsigned short status);

} // namespace zelprintd
