// Rows of W bytes read one after another from a block of bytes. An image plane
// is read in place (its rows never run past the block); the matte pattern is
// read as an endless repetition of its bytes, each byte inverted (255 - v), so
// a page that needs more rows than the pattern holds continues from its start.
// Past the last row the last row is read again.
#pragma once

#include <cstdint>
#include <span>

#include "imagefx/head_geometry.h"
#include "imagefx/row_source.h"

namespace zel::imagefx {

class ByteRows : public RowSource {
public:
    enum class Bytes { AsStored, Inverted };

    ByteRows(std::span<const std::uint8_t> bytes, Bytes mode, const HeadGeometry& geometry,
             std::int32_t rows);

protected:
    void readNext(std::uint8_t* line) override;
    void readPastEnd(std::uint8_t* line) override;
    void rewind() override;

private:
    // Copies the stored columns of the row starting at byte `rowStart`.
    void copyRow(std::uint64_t rowStart, std::uint8_t* line) const;
    std::uint64_t previousRow() const { return position_ >= rowBytes_ ? position_ - rowBytes_ : 0; }

    std::span<const std::uint8_t> bytes_;
    bool inverted_;
    const HeadGeometry& geometry_;
    std::uint64_t rowBytes_;
    std::uint64_t position_ = 0;
};

} // namespace zel::imagefx
