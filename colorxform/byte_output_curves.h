// The last stage of a float transform, when it is a set of per-channel tone
// curves whose results the library only ever rounds to bytes (the inverse
// tone curves of a matrix-shaper destination, often a pow()): each curve is
// replaced by the byte it leads to.
//
// A curve that rises over 0..1 leads to byte k for inputs between two
// thresholds, found once by bisection over the floats with the curve itself
// and the library's rounding. An input is placed between thresholds from a
// table of 4096 equal parts of 0..1 and gives the channel value k / 255,
// which rounds to k; an input within kMargin of a threshold, outside 0..1,
// or of a curve that does not rise, is evaluated exactly. The bytes are
// those of the exact curves, the floats are not: only transforms whose
// output the library rounds with channelToByte, in channel units 0..1, may
// use it.
#pragma once

#include <lcms2.h>

namespace colorxform {

// Transform flag (unused by LittleCMS) by which the library asks for the
// stage: the transform's output is rounded to bytes, in units 0..1 (RGB,
// gray) or, for ink (CMY, CMYK), after LittleCMS's formatter has scaled the
// channels to percent and the library has scaled them back (both in double,
// each result a float).
inline constexpr cmsUInt32Number kBytesOutFlag = 0x40000000;

// How the transform's output reaches the byte: as it is, or through the
// percent of ink and back.
enum class OutputUnits { Unit, InkPercent };

// The stage replacing `curves` (a curve-set stage), or null when memory
// runs out.
cmsStage* byteOutputCurves(const cmsStage* curves, OutputUnits units = OutputUnits::Unit);

} // namespace colorxform
