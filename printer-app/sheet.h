// One sheet through libzelusb: the medium, the image format, colour matching,
// gamma and sharpening, copies, then the page. The calls and settings are
// those zelprint makes, so a photo printed here and with zelprint gives the
// printer the same bytes. sendSheet runs on a LibraryThread.
#pragma once

#include <string>
#include <vector>

#include "tools/zelprint/media.h"
#include "tools/zelprint/rgb_image.h"

namespace zelprintd {

struct SheetSettings {
    unsigned copies = 1;
    unsigned gammaX100 = 0;                 // 0 or 100: no curve
    std::string sharpen;                    // preset name; empty: none
    std::string iccSource, iccDestination;  // both empty: no colour matching
};

struct SheetOutcome {
    unsigned short code = 0;  // 0: the printer took the whole sheet
    bool started = false;     // the page had been started when it failed
    std::string step;         // what failed
};

// `panels` hold the medium's image size each, the first printed at the top;
// a single-image medium takes one.
SheetOutcome sendSheet(const zelprint::Medium& medium, const std::vector<zelprint::RgbImage>& panels,
                       const SheetSettings& settings);

} // namespace zelprintd
