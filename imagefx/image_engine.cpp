/*
 * Runs one ImageProcessing call: the three image planes are read from the input, and the overcoat
 * plane from the uniform level, the matte resource or the random texture. Each plane resets its
 * sharpener, thermal model, heat compensation and ring, primes the ring, then computes and writes
 * one line per row into its own output block.
 */
#include "imagefx/image_engine.h"

#include <algorithm>

#include "imagefx/byte_rows.h"
#include "imagefx/overcoat_rows.h"
#include "imagefx/resource_table.h"
#include "imagefx/texture_rows.h"

namespace zel::imagefx {

namespace {
constexpr int kOvercoatPlane = 3;
constexpr std::int16_t kMatteMode = IMAGEFX_TEXTURE_MATTE;
constexpr std::int16_t kCellsMode = IMAGEFX_TEXTURE_CELLS_2X2;
} // namespace

void ImageEngine::process(const std::uint8_t* input, short* output, const ImageFxSettings& settings) {
    // Geometry, energy line and generator are reset on every call, so the same settings give the
    // same texture rows each time.
    geometry_ = HeadGeometry::make(settings.width, settings.headWidth, settings.xOffset);
    energy_.fill(0);
    random_.reset();
    const std::int32_t rows = settings.rows;
    // With no rows, nothing is written to the output.
    if (rows == 0) return;

    const std::size_t planeBytes = static_cast<std::size_t>(rows) * settings.width;
    const std::size_t planeValues = static_cast<std::size_t>(rows) * settings.headWidth;
    for (int plane = 0; plane < kOvercoatPlane; ++plane) {
        // Plane k's bytes start at k x rows x W and its output at k x rows x HEADW; with no bytes
        // the span stays empty instead of offsetting the input pointer.
        const std::span<const std::uint8_t> bytes =
            planeBytes ? std::span(input + plane * planeBytes, planeBytes) : std::span<const std::uint8_t>();
        ByteRows image(bytes, ByteRows::Bytes::AsStored, geometry_, rows);
        runPlane(settings, plane, image, Ring::ShiftEveryLine, output + plane * planeValues);
    }

    short* overcoat = output + kOvercoatPlane * planeValues;
    if (settings.texture == 0) {
        OvercoatRows uniform(static_cast<std::uint8_t>(settings.overcoatLevel), geometry_, rows);
        runPlane(settings, kOvercoatPlane, uniform, Ring::ShiftEveryLine, overcoat);
        return;
    }
    // The matte pattern is used only in matte mode and only when the resource is found; in every
    // other case the random texture runs.
    const std::span<const std::uint8_t> pattern = settings.textureMode == kMatteMode
                                                      ? findResource(kMatteResourceType, kMatteResourceName)
                                                      : std::span<const std::uint8_t>();
    if (!pattern.empty()) {
        ByteRows matte(pattern, ByteRows::Bytes::Inverted, geometry_, rows);
        runPlane(settings, kOvercoatPlane, matte, Ring::ShiftEveryLine, overcoat);
        return;
    }
    std::array<std::uint8_t, 4> levels;
    std::transform(std::begin(settings.textureLevels), std::end(settings.textureLevels), levels.begin(),
                   [](std::int16_t level) { return static_cast<std::uint8_t>(level); });
    const bool cells = settings.textureMode == kCellsMode;
    TextureRows texture(random_, levels, cells ? TextureRows::Cells::TwoByTwo : TextureRows::Cells::SingleDots,
                        geometry_, rows);
    runPlane(settings, kOvercoatPlane, texture, cells && settings.texture == 1 ? Ring::HoldOnEvenLines : Ring::ShiftEveryLine,
             overcoat);
}

void ImageEngine::runPlane(const ImageFxSettings& s, int plane, RowSource& source, Ring ring, short* output) {
    sharpener_.configure(s, plane);
    // The model's own configure is skipped when thermalModel is 0, and its result can also leave
    // the model off for this plane.
    const bool thermal = s.thermalModel != 0 && thermal_.configure(s, plane);
    heat_.configure(s, plane);
    ring_.clear();

    // First turn: the first row goes into buffers 1 and 2 (it is read twice),
    // the next eight rows into buffers 3 to 10; buffer 0 stays zero.
    source.read(ring_[1]);
    source.stepBack();
    for (int line = 2; line < LineRing::kLines; ++line) source.read(ring_[line]);

    for (std::int32_t remaining = s.rows; remaining > 0; --remaining) {
        // In shift mode the first shift leaves row 0 in buffers 0 and 1 and row 1 in buffer 2, so
        // the first line is its own upper neighbour. In hold mode only odd values of remaining
        // shift: with 4 rows, the second and fourth lines shift, and on the others the read
        // overwrites buffer 10 while buffers 0 ... 2 keep the previous line's rows.
        if (ring == Ring::ShiftEveryLine || remaining % 2 != 0) ring_.shift();
        source.read(ring_[LineRing::kNewest]);
        computeLine(plane, thermal);
        writeLine(output);
        output += s.headWidth;
    }
}

void ImageEngine::computeLine(int plane, bool thermal) {
    const HeadGeometry& g = geometry_;
    const std::int32_t count = g.visibleCount;
    if (count == 0) return;
    // Row pointers at the first visible column; index -1 and count are its neighbours.
    const LineRows rows = {ring_[0] + 1, ring_[1] + 1, ring_[2] + 1};
    std::int16_t* energy = energy_.data() + g.firstVisibleDot();

    if (thermal) {
        const std::uint8_t* next[4] = {ring_[3] + 1, ring_[4] + 1, ring_[5] + 1, ring_[6] + 1};
        // Only the image planes get the four look-ahead rows; the overcoat passes none.
        thermal_.run(*kernels_, rows, sharpener_, plane != kOvercoatPlane ? next : nullptr, energy,
                     g.firstVisibleDot(), count);
    } else {
        kernels_->energyLine(rows, count, sharpener_.settings(), sharpener_.energyTable(), energy);
    }
    // Heat compensation reads the current row's levels and counts its quarters in image columns,
    // starting at firstVisible.
    heat_.apply(*kernels_, energy, rows.current, g.firstVisible, count);
}

void ImageEngine::writeLine(short* output) const {
    // Output dots beyond the 2048-entry energy line are written as 0.
    const std::int32_t onHead = std::min(geometry_.headWidth, kHeadDots);
    std::copy(energy_.begin(), energy_.begin() + onHead, output);
    std::fill(output + onHead, output + geometry_.headWidth, short{0});
}

} // namespace zel::imagefx
