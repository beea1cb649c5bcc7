/*
 * Fills two PAPPL supply entries, media then ribbon, from a status code and the prints left, and
 * returns 0 without touching the array when fewer than two fit.
 */
#include "printer-app/supplies.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "zelusb.h"

namespace zelprintd {

int suppliesFor(unsigned short status, int printsLeft, int max, pappl_supply_t* supplies) {
    if (max < 2) return 0;
    std::memset(supplies, 0, 2 * sizeof *supplies);
    pappl_supply_t& media = supplies[0];
    media.color = PAPPL_SUPPLY_COLOR_NO_COLOR;
    media.type = PAPPL_SUPPLY_TYPE_OTHER;
    media.is_consumed = true;
    // No paper means an empty roll even if a count was reported.
    if (status == ZELUSB_E_NO_PAPER) printsLeft = 0;
    if (printsLeft >= 0) {
        // 200 prints left gives 200*100/400 = 50; more than a roll is capped at 100.
        media.level = std::min(100, printsLeft * 100 / kPrintsPerRoll);
        std::snprintf(media.description, sizeof media.description, "Media (%d prints left)", printsLeft);
    } else {
        media.level = -1;
        std::snprintf(media.description, sizeof media.description, "Media");
    }
    pappl_supply_t& ribbon = supplies[1];
    ribbon.color = PAPPL_SUPPLY_COLOR_MULTIPLE;
    ribbon.type = PAPPL_SUPPLY_TYPE_INK_RIBBON;
    ribbon.is_consumed = true;
    // Only one count is reported, so the ribbon shares the media's level, -1 included.
    ribbon.level = status == ZELUSB_E_NO_RIBBON ? 0 : media.level;
    std::snprintf(ribbon.description, sizeof ribbon.description, "Ink ribbon");
    return 2;
}

} // namespace zelprintd
