// The printer's media as IPP media: one self-describing PWG name per medium
// ("custom_zel-a_156.13x104.99mm", "custom_zel-0-2up_156.13x104.65mm"), with
// its size in hundredths of millimetres chosen so that a raster page of that
// size at the printer's resolution has exactly the medium's pixels. A panel
// medium is named by the size of one panel: each page of a job fills a panel.
#pragma once

#include <string>
#include <vector>

#include "tools/zelprint/media.h"

namespace zelprintd {

// The printers print 300 dots per inch in both directions.
inline constexpr int kResolution = 300;

struct IppMedium {
    zelprint::Medium medium;
    std::string name;  // PWG self-describing name
    int width = 0;     // hundredths of millimetres
    int length = 0;
};

// Hundredths of millimetres for `pixels` dots: the smallest size that a
// raster header built from it (truncating) turns back into `pixels`.
int hundredthsOfMm(unsigned pixels, int resolution = kResolution);
// Raster dots for a size, as a raster header computes them.
unsigned dotsFor(int hundredths, int resolution = kResolution);

IppMedium ippMedium(const zelprint::Medium& medium);
std::vector<IppMedium> ippMedia(const std::vector<zelprint::Medium>& media);

// The medium a job asked for: by name first, else by size (either way round,
// the nearest within half a millimetre); null when none fits.
const IppMedium* findMedium(const std::vector<IppMedium>& media, const std::string& name, int width, int length);

} // namespace zelprintd
