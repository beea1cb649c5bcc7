// The thermal-head image engine behind ImageProcessing: the ring of line
// buffers, the per-plane stages (sharpening and energy, thermal model, heat
// compensation) that hold a plane's settings for the line kernels, and the
// plane-by-plane, line-by-line run.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "imagefx.h"
#include "imagefx/head_geometry.h"
#include "imagefx/line_kernels.h"
#include "imagefx/overcoat.h"
#include "imagefx/row_sources.h"

namespace zel::imagefx {

// The ring of eleven line buffers: buffer 0 is the row above the current one,
// 1 the current row, 2 the row below, 3 ... 6 the next four rows, 10 the
// newest. Shifting moves every buffer one place towards 0; the oldest becomes
// the newest and keeps its contents until a row source overwrites it.
class LineRing {
public:
    static constexpr int kLines = 11;
    static constexpr int kNewest = kLines - 1;

    LineRing() { clear(); }

    void clear() {
        for (auto& line : storage_) line.fill(0);
        for (int i = 0; i < kLines; ++i) order_[i] = storage_[i].data();
    }
    void shift() { std::rotate(order_.begin(), order_.begin() + 1, order_.end()); }

    std::uint8_t* operator[](int i) { return order_[i]; }
    const std::uint8_t* operator[](int i) const { return order_[i]; }

private:
    std::array<std::array<std::uint8_t, kLineBytes>, kLines> storage_;
    std::array<std::uint8_t*, kLines> order_;
};

// Neighbour sharpening and the energy line.
//
// The dead zone S(d) = -d when d^2 < THR^2, else d, turns a small difference
// to a neighbour into a pull towards it and a larger one into a push away.
// The sharpened level of a pixel v with neighbours above, below, left, right:
//   c = v + ((KY (S(v-above) + S(v-below)) + KX (S(v-left) + S(v-right))) >> 7),
// cut to 255, raised to 1 when 0 or below, and 0 when v is 0. Its energy is
// the plane's energy table at c (cut to 1023). The loops are the line
// kernels' (line_kernels.h); this holds a plane's settings for them.
class Sharpener {
public:
    // Reads KX, KY and THR of the plane (all 0 when sharpening is off) and the
    // plane's energy table.
    void configure(const ImageFxSettings& settings, int plane);

    const SharpenSettings& settings() const { return settings_; }
    // The energy table (cut to 1023), one 32-bit entry per level.
    const std::int32_t* energyTable() const { return energyTable_.data(); }

private:
    std::array<std::int32_t, 256> energyTable_{};
    SharpenSettings settings_;
};

// The three-layer thermal model of the print head, one line at a time.
//
// Layer 1 is nearest the paper, layer 3 the heat sink. Each layer holds one
// heat content per head dot (2048 dots and two guard entries on each side).
// For a line of energies the model, in this order:
//   feedback      lowers or raises each energy by how far it lies from the
//                 heat already in layer 1, and adds the energy to layer 1;
//   exchange      moves heat between the layers and loses some of layers 1
//                 and 3;
//   conduction    spreads the heat of each layer sideways along the head;
//   look-ahead    (image planes) takes energy off where the next rows will
//                 heat the head less than it is heated now.
// All arithmetic is 32-bit with wrap-around (see line_kernels.inc).
class ThermalModel {
public:
    ThermalModel() = default;
    // Its column constants point into its own gain table.
    ThermalModel(const ThermalModel&) = delete;
    ThermalModel& operator=(const ThermalModel&) = delete;

    // Reads the plane's thermal block, gain tables and EMAX and fills the
    // layers with their initial contents. False when a heat capacity is zero:
    // the model cannot run for that plane.
    bool configure(const ImageFxSettings& settings, int plane);

    // One line: the energies of the `count` columns of `rows` (through the
    // sharpener), fed back from and added to the layers, then the exchange,
    // the conduction and, when `next` (the four rows after the one below) is
    // given, the look-ahead correction. The columns sit on dots firstDot ...
    // firstDot + count - 1 (all within 0 ... 2047); `energy` points at the
    // first of them.
    void run(const LineKernels& kernels, const LineRows& rows, const Sharpener& sharpener,
             const std::uint8_t* const* next, std::int16_t* energy, std::int32_t firstDot, std::int32_t count);

private:
    static constexpr int kGuard = 2;
    using Layer = std::array<std::int32_t, kLayerEntries>;

    std::array<Layer, 3> layers_{};  // layers 1, 2, 3
    std::array<std::int32_t, 256> gains_{};  // rising and falling gain per level (see ThermalColumns)
    ThermalColumns columns_;
    std::array<std::int32_t, 3> lateralHalf_{};  // h of layers 1, 2, 3
};

// Heat compensation: as a plane's lines go by, heat builds up in the head, and
// energies are lowered in steps to make up for it.
//
// The image's columns form four equal quarters (floor(W / 4) columns each; a
// remainder is left alone). Each line, every column adds its energy to its
// quarter's sum and then loses (heat weight of its level x H) >> 10, never
// going below 0. When at least one quarter sum reaches T / 4, the heat
// accumulator Q grows by all four sums; when Q passes the limit L, L is taken
// off Q and the heat step H grows by one, up to the ceiling Hmax.
//   L    = ((a A) >> 15) W (unsigned 32-bit), never when A = 0
//   T    = ((b B) >> 15) W (unsigned 32-bit), 0 when B = 0
//   Hmax = (c C) >> 10, 1023 when C = 0
class HeatCompensation {
public:
    void configure(const ImageFxSettings& settings, int plane);

    // One line. `energy` and `levels` point at column `firstColumn` of the
    // `count` columns present (the columns on the head line).
    void apply(const LineKernels& kernels, std::int16_t* energy, const std::uint8_t* levels, std::int32_t firstColumn,
               std::int32_t count);

private:
    // loss_[level] = (heat weight x H) >> 10, refreshed when H changes.
    void refreshLoss();

    std::array<std::uint16_t, 256> weight_{};
    std::array<std::int32_t, 256> loss_{};
    std::uint32_t quarterWidth_ = 0;
    bool limited_ = false;
    std::uint32_t limit_ = 0;
    std::uint32_t trigger_ = 0;
    std::int32_t ceiling_ = 0;
    std::int32_t step_ = 0;         // H
    std::uint32_t accumulated_ = 0;  // Q
};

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
