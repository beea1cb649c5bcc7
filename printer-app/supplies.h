// The printer's supplies as PAPPL shows them: the media with the prints left
// on it, and the ink ribbon (empty while the printer reports no ribbon).
#pragma once

#include <pappl/pappl.h>

namespace zelprintd {

// Prints a full roll of media holds, for the level in percent.
inline constexpr int kPrintsPerRoll = 400;

// The supplies for a state code and the prints left (-1: not reported).
int suppliesFor(unsigned short status, int printsLeft, int max, pappl_supply_t* supplies);

} // namespace zelprintd
