// The thermal-head image engine behind ImageProcessing: its working state and
// the plane-by-plane, line-by-line run.
//
// For each plane the engine fills a ring of eleven line buffers from the
// plane's row source (first turn: the first row twice, then eight more), then
// runs one line turn per row: shift the ring and read the next row, compute
// the energy line (sharpened levels through the energy table), the look-ahead
// line and the thermal model when it is on, apply heat compensation, and
// append the line to the output. Plane 3, the overcoat, reads the uniform
// level, the matte pattern or the random texture instead of the image.
#pragma once

#include <array>
#include <cstdint>

#include "imagefx.h"
#include "imagefx/bsd_random.h"
#include "imagefx/head_geometry.h"
#include "imagefx/heat_compensation.h"
#include "imagefx/line_kernels.h"
#include "imagefx/line_ring.h"
#include "imagefx/row_source.h"
#include "imagefx/sharpener.h"
#include "imagefx/thermal_model.h"

namespace zel::imagefx {

class ImageEngine {
public:
    // The engine runs its lines with `kernels` (by default the fastest build
    // this processor runs).
    explicit ImageEngine(const LineKernels& kernels = lineKernels()) : kernels_(&kernels) {}

    // One call of ImageProcessing. `input` holds 3 x rows x W bytes and
    // `output` room for 4 x rows x HEADW values (either may be null when its
    // size is 0).
    void process(const std::uint8_t* input, short* output, const ImageFxSettings& settings);

private:
    // How the ring moves on plane 3 with the 2 x 2 texture cells: every
    // texture row is printed on two lines.
    enum class Ring { ShiftEveryLine, HoldOnEvenLines };

    void runPlane(const ImageFxSettings& settings, int plane, RowSource& source, Ring ring, short* output);
    void computeLine(int plane, bool thermal);
    void writeLine(short* output) const;

    const LineKernels* kernels_;
    HeadGeometry geometry_;
    LineRing ring_;
    std::array<std::int16_t, kHeadDots> energy_{};
    Sharpener sharpener_;
    ThermalModel thermal_;
    HeatCompensation heat_;
    BsdRandom random_;
};

} // namespace zel::imagefx
