// Makes every colour table of three or four inputs in a transform's
// pipeline interpolate linearly along each input: trilinear for three
// inputs, and for four inputs trilinear within the two neighbouring tables
// of the first input (K for CMYK), then linear between them. LittleCMS on
// its own interpolates such tables tetrahedrally, except those of Lab
// profiles, which it already makes trilinear with the same arithmetic as
// here. Tables of one or two inputs are linear in LittleCMS already.
//
// Only the pipeline the transform evaluates changes: what LittleCMS works
// out while it builds the transform (the black point it estimates for
// version 4 profiles with the perceptual intent, from tables it evaluates
// on their own) stays its own, tetrahedral where it is so.
#pragma once

#include <lcms2.h>

namespace colorxform {

// Sets the interpolation of the pipeline's colour tables (16-bit and float).
void makeTablesLinear(cmsPipeline* pipeline);

// An optimisation plug-in, for cmsCreateContext, that makes the tables of
// every pipeline LittleCMS optimises linear and changes nothing else;
// static, it outlives every context.
void* linearTablesPlugin();

} // namespace colorxform
