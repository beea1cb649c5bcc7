// Printing one sheet through libzelusb.so: media selection, image format,
// colour matching, gamma and sharpening, copies, then the page itself (rows
// in pieces with a progress bar for a single image, one whole panel per write
// on panel media) and, if asked, waiting until the printer reports it done.
#pragma once

#include <cstdio>
#include <vector>

#include "tools/zelprint/command_line.h"
#include "tools/zelprint/media.h"
#include "tools/zelprint/rgb_image.h"

namespace zelprint {

// Nine filter coefficients (divided by 100) of a sharpening preset: soft,
// normal, strong. False for another name.
bool sharpenPreset(const std::string& name, int filter[9]);

// Sends the settings of options and the images (each already the medium's
// image size, in the order given: the first is printed at the top). Throws
// Failure. Returns the page identifier the printer gave the sheet.
unsigned short printSheet(const Options& options, const Medium& medium, const std::vector<RgbImage>& images,
                          std::FILE* messages);

// Polls the page's state until the printer reports it done; Failure when it
// reports an error or the limit passes.
void waitUntilPrinted(unsigned short pageId, unsigned limitSeconds);

} // namespace zelprint
