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

// The exponent, in hundredths, that zelusb_makeGamma takes for a gamma of
// gammaX100 hundredths as image tools mean it (above 100 lightens the
// mid-tones): the library's curve raises to the power given, so it gets 1/G.
unsigned short libraryGamma(unsigned gammaX100);

// Checks the profiles and reads the sharpening filter of options.
SharpenFilter checkPrintSettings(const Options& options);

} // namespace zelprint
