// Profiles at the edges of what ICC allows, written by LittleCMS for the
// exactness test: colour tables whose neighbouring nodes differ by more than
// half the 16-bit range, tone curves that jump, matrix-shapers with extreme
// primaries and curves, Lab profiles carrying such tables. Each function
// writes its profile on the first call and returns the same path afterwards.
#pragma once

#include <string>

namespace colorxform::test {

// A version 4 Lab colour-space profile whose tables (Lab to Lab, both ways)
// alternate between 0 and 65535 from node to node.
std::string steepLabV4();
// A version 2 RGB profile (16-bit tables against Lab) whose tables hold
// random node values in both directions.
std::string randomTablesRgbV2();
// A version 4 CMYK profile whose tables (4 inputs to Lab, Lab to 4 outputs)
// hold random node values, behind input curves that do not meet the nodes.
std::string randomTablesCmykV4();
// A version 2 RGB matrix-shaper whose tone curves are tables that jump
// between 0 and 65535.
std::string jumpingCurvesRgbV2();
// A version 2 RGB matrix-shaper with primaries far outside the spectrum and
// very steep and very flat gamma curves (0.2, 5 and 1).
std::string extremeMatrixRgbV2();
// A version 2 Lab colour-space profile whose 16-bit tables hold random node
// values, with identity curves.
std::string randomTablesLabV2();
// A version 2 RGB profile whose random 16-bit tables lead to and from XYZ.
std::string randomTablesXyzRgbV2();
// A version 4 RGB profile whose random tables are float tables (and the
// same as 16-bit tables for 16-bit transforms).
std::string floatTablesRgbV4();

} // namespace colorxform::test
