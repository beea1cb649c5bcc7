// The print settings of the command line checked before any image is read
// or the printer is opened, so a mistake costs nothing: both profiles must be
// ICC profiles of RGB data (the images and the printer's data are RGB), a
// sharpening file must hold nine numbers. Failure names the file and what is
// wrong with it.
#pragma once

#include <array>
#include <string>

#include "tools/zelprint/command_line.h"

namespace zelprint {

struct SharpenFilter {
    bool on = false;
    std::array<int, 9> k{};  // coefficients, scale 100
};

// Nine filter coefficients (divided by 100) of a sharpening preset: soft,
// normal, strong. False for another name.
bool sharpenPreset(const std::string& name, int filter[9]);

// The integers of a sharpening file, read as the library reads them: digits
// with an optional sign, anything else separates, a 0xFF byte ends the data.
// Failure when the file cannot be read or holds fewer than nine.
std::array<int, 9> readSharpenFile(const std::string& path);

// Checks the profiles and reads the sharpening filter of options.
SharpenFilter checkPrintSettings(const Options& options);

} // namespace zelprint
