// Profiles of kinds no installed file provides, written by LittleCMS into a
// directory that lives as long as the test process. Each function writes its
// profile on the first call and returns the same path afterwards.
#pragma once

#include <lcms2.h>

#include <string>

namespace colorxform::test {

// Saves and closes `profile` under `name` in the directory of made profiles;
// the path it went to.
std::string saveMadeProfile(cmsHPROFILE profile, const std::string& name);

// A version 4 RGB matrix-shaper whose tone curves are parametric (sRGB's curve).
std::string parametricRgbV4();
// An RGB profile whose tables (3-input colour tables between curves) carry
// the whole conversion, both ways, against Lab.
std::string lutBasedRgb();
// A version 4 Lab identity profile, and the XYZ identity profile, both
// colour-space profiles.
std::string labV4();
std::string xyzIdentity();
// A named-colour profile of three colours.
std::string namedColours();
// An RGB device link: readable and usable as input, but it cannot start a
// transform that ends in a device profile.
std::string deviceLink();

} // namespace colorxform::test
