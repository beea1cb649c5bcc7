// An independent reference for the library's results: LittleCMS's float
// transform applied pixel by pixel, one call per pixel, with the rounding
// rule (byte / 255.0 in, clamp to 0..1, (int)(c * 255.0 + 0.5) out), and
// colour tables interpolated linearly along each input (LittleCMS's own
// trilinear interpolation for three inputs, 16-bit or float tables; for
// four, that on the two neighbouring 16-bit tables of the first input, then
// linear between them). Only the transform's own pipeline changes: what
// LittleCMS estimates while building it (the black point of version 4
// perceptual transforms) comes from its own interpolation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace colorxform::test {

// Converts `count` pixels of inBytes (3 or 4) bytes into pixels of outBytes
// (3 or 4) bytes from the source profile to the destination profile with the
// perceptual intent. Channels the input does not carry are 0; output bytes
// past the destination's channels repeat the input pixel's bytes there.
std::vector<std::uint8_t> referenceConvert(const std::string& source, const std::string& destination,
                                           const std::vector<std::uint8_t>& pixels, unsigned inBytes,
                                           unsigned outBytes);

// The destination channels LittleCMS's float transform gives for one input
// pixel of channel values 0..1, in LittleCMS's own units (for checking that
// a case really leaves the device range).
std::vector<float> referenceUnits(const std::string& source, const std::string& destination,
                                  std::vector<float> channels);

} // namespace colorxform::test
