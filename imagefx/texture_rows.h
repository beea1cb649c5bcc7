// The random overcoat texture. Each row is a full 2048-byte head line drawn
// from the 4.3BSD generator: every number r yields the four levels
// L[(r >> 1) & 3], L[(r >> 5) & 3], L[(r >> 9) & 3], L[(r >> 13) & 3]; with
// 2 x 2 cells each level covers two bytes (256 numbers per row), otherwise one
// (512 numbers per row). Column x takes the byte at position
// floor((HEADW - W) / 2) + x of that line, or 0 when that position is not on
// it. The generator does not step back, so a row read again is a new row.
// Past the last row the buffer is left as it is.
#pragma once

#include <array>
#include <cstdint>

#include "imagefx/bsd_random.h"
#include "imagefx/head_geometry.h"
#include "imagefx/row_source.h"

namespace zel::imagefx {

class TextureRows : public RowSource {
public:
    enum class Cells { SingleDots, TwoByTwo };

    TextureRows(BsdRandom& random, const std::array<std::uint8_t, 4>& levels, Cells cells,
                const HeadGeometry& geometry, std::int32_t rows)
        : RowSource(rows), random_(random), levels_(levels), cells_(cells), geometry_(geometry) {}

protected:
    void readNext(std::uint8_t* line) override;

private:
    void drawHeadLine();

    BsdRandom& random_;
    std::array<std::uint8_t, 4> levels_;
    Cells cells_;
    const HeadGeometry& geometry_;
    std::array<std::uint8_t, kHeadDots> headLine_{};
};

} // namespace zel::imagefx
