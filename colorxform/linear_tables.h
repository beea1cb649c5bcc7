// A LittleCMS interpolation plug-in that makes every colour table of three
// or four inputs interpolate linearly along each input: trilinear for three
// inputs, and for four inputs trilinear within the two neighbouring tables
// of the first input (K for CMYK), then linear between them. LittleCMS on
// its own interpolates such tables tetrahedrally, except those of Lab
// profiles, which it already makes trilinear with the same arithmetic as
// here. Tables of one or two inputs are linear in LittleCMS already.
#pragma once

namespace colorxform {

// The plug-in, for cmsCreateContext; static, it outlives every context.
void* linearTablesPlugin();

} // namespace colorxform
