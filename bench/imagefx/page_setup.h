// The page every imagefx benchmark works on: one 6 x 8 inch page at 300 dpi,
// 1844 x 2492 pixels on a 2048-dot head, with sharpening, thermal model, heat
// steps and the matte overcoat on, and a smooth photo-like image.
#pragma once

#include <cstdint>
#include <vector>

#include "imagefx.h"

namespace zel::imagefx::bench {

inline constexpr std::uint16_t kWidth = 1844, kRows = 2492, kHeadWidth = 2048;

ImageFxSettings pageSettings();
// Three planes of kRows x kWidth bytes.
std::vector<unsigned char> pageImage();

} // namespace zel::imagefx::bench
