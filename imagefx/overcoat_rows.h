// The uniform overcoat: every row is the overcoat level across the image's
// columns. Past the last row the buffer is left as it is.
#pragma once

#include <cstdint>

#include "imagefx/head_geometry.h"
#include "imagefx/row_source.h"

namespace zel::imagefx {

class OvercoatRows : public RowSource {
public:
    OvercoatRows(std::uint8_t level, const HeadGeometry& geometry, std::int32_t rows)
        : RowSource(rows), level_(level), geometry_(geometry) {}

protected:
    void readNext(std::uint8_t* line) override;

private:
    std::uint8_t level_;
    const HeadGeometry& geometry_;
};

} // namespace zel::imagefx
