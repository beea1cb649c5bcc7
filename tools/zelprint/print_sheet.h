// Printing sheets through libzelusb.so: once per run the medium, image
// format, colour matching, gamma, sharpening and copies; then each sheet,
// once the printer can take it: the page opened, the images sent (rows in
// pieces with a progress bar for a single image, one whole panel per write on
// panel media) and closed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/zelprint/command_line.h"
#include "tools/zelprint/media.h"
#include "tools/zelprint/print_settings.h"
#include "tools/zelprint/printer_wait.h"
#include "tools/zelprint/rgb_image.h"

namespace zelprint {

// The settings of options for every sheet of the run. Throws Failure.
void applySheetSettings(const Options& options, const Medium& medium, const SharpenFilter& sharpen);

// Waits until the printer can take the sheet, says `announce` (a line, once),
// then sends the images (each already the medium's image size, in the order
// given: the first is printed at the top). Throws Failure, or Interrupted when a signal came before the
// sheet was started. Returns the page identifier the printer gave the sheet.
unsigned short sendSheet(const Options& options, const Medium& medium, const std::vector<RgbImage>& images,
                         const WaitSettings& wait, const std::string& announce);

} // namespace zelprint
