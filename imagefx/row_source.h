// Where the rows of a plane come from. Every source counts the rows of the
// plane: while rows remain, read() fills a line buffer with the next row and
// counts it; afterwards it does what the source does past the end (repeat the
// last row, or leave the buffer as it is). stepBack() counts the last row
// again, and for sources with a read position moves that position back, so
// the row is read once more.
#pragma once

#include <cstdint>

namespace zel::imagefx {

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

} // namespace zel::imagefx
