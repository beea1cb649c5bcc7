/*
 * Implements the overcoat plane's sources: the 4.3BSD generator's reset, the uniform row, and the
 * random texture row cut from a 2048-dot head line. It also provides the lookup of linked
 * resources, whose only entry is the matte pattern, read from the bounds of the assembled section.
 */
#include "imagefx/overcoat.h"

#include <algorithm>
#include <cstring>

// The generated pattern file is assembled straight into a read-only section;
// IMAGEFX_MATTE_FILE is its path in the build tree.
__asm__(".pushsection .rodata.imagefx_matte,\"a\",@progbits\n"
        ".balign 16\n"
        ".globl imagefx_matte_begin\n"
        ".hidden imagefx_matte_begin\n"
        "imagefx_matte_begin:\n"
        ".incbin \"" IMAGEFX_MATTE_FILE "\"\n"
        ".globl imagefx_matte_end\n"
        ".hidden imagefx_matte_end\n"
        "imagefx_matte_end:\n"
        ".popsection\n");

extern "C" {
__attribute__((visibility("hidden"))) extern const unsigned char imagefx_matte_begin[];
__attribute__((visibility("hidden"))) extern const unsigned char imagefx_matte_end[];
}

namespace zel::imagefx {

namespace {

constexpr std::array<std::uint32_t, 31> kInitialTable = {
    0x9a319039, 0x32d9c024, 0x9b663182, 0x5da1f342, 0xde3b81e0, 0xdf0a6fb5, 0xf103bc02, 0x48f340fb,
    0x7449e56b, 0xbeb1dbb0, 0xab5c5918, 0x946554fd, 0x8c2e680f, 0xeb3d799f, 0xb11ee0b7, 0x2d436b86,
    0xda672e2a, 0x1588ca88, 0xe369735d, 0x904f35f7, 0xd7158fd6, 0x6fa6f051, 0x616e6b96, 0xac94efdc,
    0x36413f93, 0xc622c298, 0xf5a42ab8, 0x8a88d77b, 0xf5ad9d0e, 0x8999220b, 0x27fb47b9,
};

} // namespace

void BsdRandom::reset() {
    state_ = kInitialTable;
    // front_ starts kSeparation entries ahead of rear_, the distance next keeps as both advance.
    front_ = kSeparation;
    rear_ = 0;
}

void OvercoatRows::readNext(std::uint8_t* line) {
    const std::int32_t count = geometry_.storedEnd - geometry_.storedBegin;
    // Only the stored columns are filled; with none, the buffer is left untouched.
    if (count > 0) std::memset(line + geometry_.bufferIndex(geometry_.storedBegin), level_, count);
}

void TextureRows::drawHeadLine() {
    const int repeat = cells_ == Cells::TwoByTwo ? 2 : 1;
    std::uint8_t* out = headLine_.data();
    // The numbers fill the line exactly: 512 x 4 x 1 or 256 x 4 x 2 bytes, both 2048.
    for (int n = 0; n < kHeadDots / (4 * repeat); ++n) {
        const std::uint32_t r = random_.next();
        for (int shift = 1; shift <= 13; shift += 4) {
            const std::uint8_t level = levels_[(r >> shift) & 3];
            for (int k = 0; k < repeat; ++k) *out++ = level;
        }
    }
}

void TextureRows::readNext(std::uint8_t* line) {
    // The head line is drawn before the early return, so the generator advances one row per read
    // whatever the geometry.
    drawHeadLine();
    const HeadGeometry& g = geometry_;
    if (g.storedBegin == g.storedEnd) return;
    std::uint8_t* stored = line + g.bufferIndex(g.storedBegin);
    std::memset(stored, 0, g.storedEnd - g.storedBegin);
    // Columns whose position lies on the head line.
    const std::int32_t first = std::max(g.storedBegin, -g.placement);
    const std::int32_t end = std::min(g.storedEnd, kHeadDots - g.placement);
    if (first < end) std::memcpy(line + g.bufferIndex(first), headLine_.data() + g.placement + first, end - first);
}

namespace {

struct Resource {
    std::string_view type;
    std::string_view name;
    std::span<const unsigned char> (*bytes)();
};

constexpr Resource kResources[] = {
    {kMatteResourceType, kMatteResourceName, &mattePatternBytes},
};

} // namespace

std::span<const unsigned char> findResource(std::string_view type, std::string_view name) {
    // Both type and name must match; an unknown pair gives an empty span, on which the engine uses
    // the random texture.
    for (const Resource& resource : kResources)
        if (resource.type == type && resource.name == name) return resource.bytes();
    return {};
}

std::span<const unsigned char> mattePatternBytes() {
    return {imagefx_matte_begin, imagefx_matte_end};
}

} // namespace zel::imagefx
