// The overcoat plane's row sources: the uniform level, the random texture
// (and its 4.3BSD generator), and the matte pattern resource linked into the
// library.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "imagefx/head_geometry.h"
#include "imagefx/row_sources.h"

namespace zel::imagefx {

// The 4.3BSD random() generator: additive feedback over 31 words with
// separation 3, started from that generator's published initial table (the
// state before any srandom call). The overcoat's random texture draws from it.
class BsdRandom {
public:
    BsdRandom() { reset(); }
    // Back to the published initial table.
    void reset();
    // The next number, 0 ... 2^31 - 1.
    std::uint32_t next() {
        state_[front_] += state_[rear_];
        const std::uint32_t result = (state_[front_] >> 1) & 0x7fffffffu;
        front_ = front_ + 1 == kDegree ? 0 : front_ + 1;
        rear_ = rear_ + 1 == kDegree ? 0 : rear_ + 1;
        return result;
    }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::array<std::uint32_t, kDegree> state_{};
    int front_ = kSeparation;
    int rear_ = 0;
};

// The matte pattern resource: bytes generated at build time and linked into
// the library's read-only data.
// The stored pattern (818,400 bytes, not inverted).
std::span<const unsigned char> mattePatternBytes();

// The resources linked into the library, found by type and name.
inline constexpr std::string_view kMatteResourceType = "MATTE_IMAGE";
inline constexpr std::string_view kMatteResourceName = "MATTE_IMAGE_CARD";

// The bytes of the resource of that type and name; empty when there is none.
std::span<const unsigned char> findResource(std::string_view type, std::string_view name);

// The uniform overcoat: every row is the overcoat level across the image's
// columns. Past the last row the buffer is left as it is.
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

// The random overcoat texture. Each row is a full 2048-byte head line drawn
// from the 4.3BSD generator: every number r yields the four levels
// L[(r >> 1) & 3], L[(r >> 5) & 3], L[(r >> 9) & 3], L[(r >> 13) & 3]; with
// 2 x 2 cells each level covers two bytes (256 numbers per row), otherwise one
// (512 numbers per row). Column x takes the byte at position
// floor((HEADW - W) / 2) + x of that line, or 0 when that position is not on
// it. The generator does not step back, so a row read again is a new row.
// Past the last row the buffer is left as it is.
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
