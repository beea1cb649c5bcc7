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
// All arithmetic is 32-bit with wrap-around (see wrap_math.h).
#pragma once

#include <array>
#include <cstdint>

#include "imagefx.h"
#include "imagefx/line_kernels.h"
#include "imagefx/sharpener.h"

namespace zel::imagefx {

class ThermalModel {
public:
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
    static constexpr int kEntries = 2048 + 2 * kGuard;
    using Layer = std::array<std::int32_t, kEntries>;

    std::array<Layer, 3> layers_{};  // layers 1, 2, 3
    Layer slope_{};                  // scratch of the lateral conduction
    std::array<std::int32_t, 256> gains_{};  // rising and falling gain per level (see ThermalColumns)
    ThermalColumns columns_;
    std::array<std::int32_t, 3> lateralHalf_{};  // h of layers 1, 2, 3
};

} // namespace zel::imagefx
