// Where the rows of a plane come from: the source interface and the rows of
// a block of bytes (an image plane, or the matte pattern).
#pragma once

#include <cstdint>
#include <span>

#include "imagefx/head_geometry.h"

namespace zel::imagefx {

// Where the rows of a plane come from. Every source counts the rows of the
// plane: while rows remain, read() fills a line buffer with the next row and
// counts it; afterwards it does what the source does past the end (repeat the
// last row, or leave the buffer as it is). stepBack() counts the last row
// again, and for sources with a read position moves that position back, so
// the row is read once more.
class RowSource {
public:
    explicit RowSource(std::int32_t rows) : remaining_(rows) {}
    virtual ~RowSource() = default;
    RowSource(const RowSource&) = delete;
    RowSource& operator=(const RowSource&) = delete;

    void read(std::uint8_t* line) {
        if (remaining_ > 0) {
            readNext(line);
            --remaining_;
        } else {
            readPastEnd(line);
        }
    }
    void stepBack() {
        ++remaining_;
        rewind();
    }

protected:
    virtual void readNext(std::uint8_t* line) = 0;
    // Past the last row the buffer is left as it is, unless a source says otherwise.
    virtual void readPastEnd(std::uint8_t*) {}
    virtual void rewind() {}

private:
    std::int32_t remaining_;
};

// Rows of W bytes read one after another from a block of bytes. An image plane
// is read in place (its rows never run past the block); the matte pattern is
// read as an endless repetition of its bytes, each byte inverted (255 - v), so
// a page that needs more rows than the pattern holds continues from its start.
// Past the last row the last row is read again.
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
