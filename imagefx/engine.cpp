/*
 * Turns a plane's settings into the tables and constants the line kernels read, and runs them.
 * process feeds the three image planes and then the overcoat plane to runPlane. runPlane fills the
 * line ring from a row source and, for each row, computes an energy line (through the thermal
 * model when it is on), applies heat compensation and writes the line out. The stages are
 * reconfigured for each plane. energy_ and the random generator are reset once per call, so the
 * same settings give the same texture.
 */
#include "imagefx/engine.h"

#include <algorithm>
#include <bit>

namespace zel::imagefx {

namespace {

// Upper bound on an energy table entry.
constexpr int kMaxEnergy = 1023;

// A 32-bit product that wraps around instead of overflowing.
std::int32_t mul32(std::int32_t a, std::int32_t b) {
    // The multiply is done unsigned, so it wraps modulo 2^32 instead of overflowing a signed
    // value; for example 65536 x 65536 gives 0.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

} // namespace

void Sharpener::configure(const ImageFxSettings& settings, int plane) {
    // With sharpening off, kx, ky and threshold are 0, but the energy table is still loaded, so
    // levels still map through it.
    const bool on = settings.sharpening != 0;
    settings_ = {.on = on,
                 .kx = on ? settings.kx[plane] : 0,
                 .ky = on ? settings.ky[plane] : 0,
                 .threshold = on ? settings.threshold[plane] : 0};
    // An entry above the cap is cut, for example 1500 becomes 1023.
    for (int level = 0; level < 256; ++level)
        energyTable_[level] = std::min<int>(settings.energy[plane][level], kMaxEnergy);
}

namespace {

// floor(flow * 65536 / capacity), truncated towards zero, kept to 32 bits.
std::int32_t coefficient(std::int32_t flow, std::int32_t capacity) {
    // The 64-bit product keeps flow x 65536 from overflowing before the division; for example,
    // flow 3 and capacity 4 give 49152.
    return static_cast<std::int32_t>(std::int64_t{flow} * 65536 / capacity);
}

// h = f >> 1, limited to the signed 16-bit range.
std::int32_t lateralHalf(std::int32_t f) { return std::clamp(f >> 1, -32768, 32767); }

} // namespace

bool ThermalModel::configure(const ImageFxSettings& settings, int plane) {
    const std::int32_t* f = settings.thermal[plane].f;
    // f[0], f[1] and f[2] are the divisors below, so a zero among them returns false before any
    // state changes, and runPlane then uses the plain energy line.
    if (f[0] == 0 || f[1] == 0 || f[2] == 0) return false;
    ThermalColumns& c = columns_;
    c.k1 = coefficient(f[9], f[0]);
    c.k2 = coefficient(f[10], f[0]);
    c.k3 = coefficient(f[10], f[1]);
    c.k4 = coefficient(f[11], f[1]);
    c.k5 = coefficient(f[11], f[2]);
    c.k6 = coefficient(f[12], f[2]);
    // The order is reversed: layer 1 takes f[8] and layer 3 takes f[6], as the fills below do with
    // f[5] to f[3].
    lateralHalf_ = {lateralHalf(f[8]), lateralHalf(f[7]), lateralHalf(f[6])};
    c.emax = settings.emax[plane];
    // bits is the bit count of EMAX; for example, EMAX 1023 gives 10, so g = 2^30 / f[2].
    c.bits = std::bit_width(static_cast<unsigned>(c.emax));
    c.g = static_cast<std::int32_t>((std::int64_t{1} << (c.bits + 20)) / f[2]);
    c.lookAheadGain = f[16];
    c.lookAheadThreshold = f[17];
    for (int level = 0; level < 256; ++level)
        gains_[level] = static_cast<std::int32_t>(static_cast<std::uint16_t>(settings.risingGain[plane][level]) |
                                                  static_cast<std::uint32_t>(settings.fallingGain[plane][level]) << 16);
    // columns_ points into gains_, which is why copying the model is deleted.
    c.gains = gains_.data();
    // The whole layer is filled, guard entries included, with its initial heat.
    layers_[0].fill(f[5]);
    layers_[1].fill(f[4]);
    layers_[2].fill(f[3]);
    return true;
}

void ThermalModel::run(const LineKernels& kernels, const LineRows& rows, const Sharpener& sharpener,
                       const std::uint8_t* const* next, std::int16_t* energy, std::int32_t firstDot,
                       std::int32_t count) {
    // kGuard skips the left guard entries, so l1[0] is the heat at dot firstDot.
    std::int32_t* l1 = layers_[0].data() + kGuard + firstDot;
    kernels.energyFeedbackExchange(rows, count, sharpener.settings(), sharpener.energyTable(), columns_, energy, l1,
                                   layers_[1].data() + kGuard + firstDot, layers_[2].data() + kGuard + firstDot);
    // Conduction gets the layers from their start, not only the visible dots.
    std::int32_t* const layers[3] = {layers_[0].data(), layers_[1].data(), layers_[2].data()};
    kernels.conduct(layers, lateralHalf_.data());
    // Look-ahead runs after conduction and only when rows after the one below are given.
    if (next) kernels.correctLookAhead(next, count, sharpener.energyTable(), columns_, l1, energy);
}

void HeatCompensation::configure(const ImageFxSettings& settings, int plane) {
    std::copy(std::begin(settings.heatWeight[plane]), std::end(settings.heatWeight[plane]), weight_.begin());
    const std::uint32_t width = settings.width;
    // Example: W = 1001 gives quarters of 250, and column 1000 is never summed.
    quarterWidth_ = width / 4;
    const auto base = [](std::int32_t b) { return static_cast<std::uint32_t>(b); };
    limited_ = settings.limitBase[plane] != 0;
    // This is unsigned 32-bit arithmetic. Example: factor 16384 and base 100 give 1638400 >> 15 =
    // 50, which times W = 1000 gives L = 50000.
    limit_ = ((settings.limitFactor[plane] * base(settings.limitBase[plane])) >> 15) * width;
    // A zero trigger makes the threshold 0, so every line adds to Q.
    trigger_ = settings.triggerBase[plane] == 0
                   ? 0
                   : ((settings.triggerFactor[plane] * base(settings.triggerBase[plane])) >> 15) * width;
    ceiling_ = settings.ceilingBase[plane] == 0
                   ? 1023
                   : mul32(settings.ceilingFactor[plane], settings.ceilingBase[plane]) >> 10;
    // H and Q restart for each plane; with H = 0 every loss is 0.
    step_ = 0;
    accumulated_ = 0;
    refreshLoss();
}

void HeatCompensation::refreshLoss() {
    // Example: weight 512 and H = 3 give a loss of 1536 >> 10 = 1.
    for (int level = 0; level < 256; ++level) loss_[level] = mul32(weight_[level], step_) >> 10;
}

void HeatCompensation::apply(const LineKernels& kernels, std::int16_t* energy, const std::uint8_t* levels,
                             std::int32_t firstColumn, std::int32_t count) {
    // A quarter with no column present keeps a sum of 0.
    std::array<std::uint32_t, 4> sums{};
    const std::int64_t quarter = quarterWidth_;
    const std::int64_t end = std::int64_t{firstColumn} + count;
    for (int q = 0; q < 4; ++q) {
        // Quarter bounds become offsets from firstColumn, clipped to the columns present. Example:
        // quarter 250, firstColumn 100, count 800 gives offsets 0 to 150 for q0 and 650 to 800 for
        // q3.
        const std::int64_t from = std::max<std::int64_t>(q * quarter, firstColumn) - firstColumn;
        const std::int64_t to = std::min<std::int64_t>((q + 1) * quarter, end) - firstColumn;
        if (from < to)
            sums[q] = kernels.compensateHeat(energy + from, levels + from, loss_.data(),
                                             static_cast<std::int32_t>(to - from));
    }
    // The threshold is T / 4, rounded down; once any quarter reaches it, all four sums are added,
    // wrapping in 32 bits.
    const std::uint32_t threshold = trigger_ / 4;
    if (std::any_of(sums.begin(), sums.end(), [&](std::uint32_t s) { return s >= threshold; }))
        accumulated_ += sums[0] + sums[1] + sums[2] + sums[3];
    // Only one L is taken off per line, however far Q exceeds it. Q is still reduced once H has
    // reached the ceiling.
    if (limited_ && accumulated_ > limit_) {
        accumulated_ -= limit_;
        if (step_ < ceiling_) {
            ++step_;
            refreshLoss();
        }
    }
}

namespace {
constexpr int kOvercoatPlane = 3;
constexpr std::int16_t kMatteMode = IMAGEFX_TEXTURE_MATTE;
constexpr std::int16_t kCellsMode = IMAGEFX_TEXTURE_CELLS_2X2;
} // namespace

void ImageEngine::process(const std::uint8_t* input, short* output, const ImageFxSettings& settings) {
    // Geometry is recomputed on every call from that call's widths and offset.
    geometry_ = HeadGeometry::make(settings.width, settings.headWidth, settings.xOffset);
    energy_.fill(0);
    random_.reset();
    const std::int32_t rows = settings.rows;
    // With zero rows nothing is written, but the resets above have already happened.
    if (rows == 0) return;

    // Plane p is read at p x rows x W bytes and written at p x rows x HEADW values.
    const std::size_t planeBytes = static_cast<std::size_t>(rows) * settings.width;
    const std::size_t planeValues = static_cast<std::size_t>(rows) * settings.headWidth;
    for (int plane = 0; plane < kOvercoatPlane; ++plane) {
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
    // If the matte resource is not found, or the mode is not matte, control falls through to the
    // random texture.
    const std::span<const std::uint8_t> pattern = settings.textureMode == kMatteMode
                                                      ? findResource(kMatteResourceType, kMatteResourceName)
                                                      : std::span<const std::uint8_t>();
    if (!pattern.empty()) {
        ByteRows matte(pattern, ByteRows::Bytes::Inverted, geometry_, rows);
        runPlane(settings, kOvercoatPlane, matte, Ring::ShiftEveryLine, overcoat);
        return;
    }
    std::array<std::uint8_t, 4> levels;
    // Each level keeps only its low 8 bits.
    std::transform(std::begin(settings.textureLevels), std::end(settings.textureLevels), levels.begin(),
                   [](std::int16_t level) { return static_cast<std::uint8_t>(level); });
    const bool cells = settings.textureMode == kCellsMode;
    TextureRows texture(random_, levels, cells ? TextureRows::Cells::TwoByTwo : TextureRows::Cells::SingleDots,
                        geometry_, rows);
    // Rows are held over two lines only for 2 x 2 cells with texture 1.
    runPlane(settings, kOvercoatPlane, texture,
             cells && settings.texture == 1 ? Ring::HoldOnEvenLines : Ring::ShiftEveryLine,
             overcoat);
}

void ImageEngine::runPlane(const ImageFxSettings& s, int plane, RowSource& source, Ring ring, short* output) {
    sharpener_.configure(s, plane);
    // && skips thermal_.configure when the thermal model is off; a failed configure also selects
    // the plain energy line.
    const bool thermal = s.thermalModel != 0 && thermal_.configure(s, plane);
    heat_.configure(s, plane);
    // Clearing leaves buffer 0, the row above the first row, at zero.
    ring_.clear();

    // First turn: the first row goes into buffers 1 and 2 (it is read twice),
    // the next eight rows into buffers 3 to 10; buffer 0 stays zero.
    source.read(ring_[1]);
    source.stepBack();
    // Buffers 2 to 10 take nine reads: the first row again, then eight more.
    for (int line = 2; line < LineRing::kLines; ++line) source.read(ring_[line]);

    for (std::int32_t remaining = s.rows; remaining > 0; --remaining) {
        // When holding, the ring shifts only on odd counts; for 4 rows, the counts 4, 3, 2, 1 give
        // no shift, shift, no shift, shift. Each line still reads a row into the newest buffer.
        if (ring == Ring::ShiftEveryLine || remaining % 2 != 0) ring_.shift();
        source.read(ring_[LineRing::kNewest]);
        computeLine(plane, thermal);
        writeLine(output);
        // Each output line is HEADW values long.
        output += s.headWidth;
    }
}

void ImageEngine::computeLine(int plane, bool thermal) {
    const HeadGeometry& g = geometry_;
    const std::int32_t count = g.visibleCount;
    // With no visible column nothing is computed, and writeLine copies energy_ unchanged.
    if (count == 0) return;
    // Row pointers at the first visible column; index -1 and count are its neighbours.
    const LineRows rows = {ring_[0] + 1, ring_[1] + 1, ring_[2] + 1};
    // The energy pointer sits at the head dot of the first visible column.
    std::int16_t* energy = energy_.data() + g.firstVisibleDot();

    if (thermal) {
        // Buffers 3 to 6 are the four rows after the row below.
        const std::uint8_t* next[4] = {ring_[3] + 1, ring_[4] + 1, ring_[5] + 1, ring_[6] + 1};
        // The overcoat plane passes null, so it gets no look-ahead.
        thermal_.run(*kernels_, rows, sharpener_, plane != kOvercoatPlane ? next : nullptr, energy,
                     g.firstVisibleDot(), count);
    } else {
        kernels_->energyLine(rows, count, sharpener_.settings(), sharpener_.energyTable(), energy);
    }
    // Heat compensation runs after either path, on the current row's levels.
    heat_.apply(*kernels_, energy, rows.current, g.firstVisible, count);
}

void ImageEngine::writeLine(short* output) const {
    // Output values past the head's dot count are written as zero.
    const std::int32_t onHead = std::min(geometry_.headWidth, kHeadDots);
    std::copy(energy_.begin(), energy_.begin() + onHead, output);
    std::fill(output + onHead, output + geometry_.headWidth, short{0});
}

} // namespace zel::imagefx
