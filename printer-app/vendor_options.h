// The driver's own job options, shown by PAPPL's web interface and offered to
// IPP clients: zel-color-matching (none, or srgb: sRGB to the printer's ICC
// profile when the server was given one), zel-sharpening (none, soft, normal,
// strong) and zel-gamma (50 to 300, in hundredths; 100 leaves tones alone).
#pragma once

#include <pappl/pappl.h>

#include "printer-app/sheet.h"

namespace zelprintd {

// The sRGB profile that colour matching starts from.
inline constexpr const char* kSrgbProfile = "/usr/share/color/icc/colord/sRGB.icc";

void addVendorOptions(pappl_pr_driver_data_t& data, ipp_t** attrs, bool colourMatching);

// The sheet settings of a job's options (copies included).
SheetSettings sheetSettings(const pappl_pr_options_t& options, const std::string& printerProfile);

} // namespace zelprintd
