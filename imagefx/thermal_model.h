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

namespace zel::imagefx {

class ThermalModel {
public:
    // Reads the plane's thermal block, gain tables and EMAX and fills the
    // layers with their initial contents. False when a heat capacity is zero:
    // the model cannot run for that plane.
    bool configure(const ImageFxSettings& settings, int plane);

    // One line. `energy` and `levels` point at the first of `count` columns,
    // which sit on dots firstDot ... firstDot + count - 1 (all within 0 ...
    // 2047). `lookAhead` (null for the overcoat) holds the look-ahead value of
    // each column.
    void run(std::int16_t* energy, const std::uint8_t* levels, const std::int16_t* lookAhead,
             std::int32_t firstDot, std::int32_t count);

private:
    static constexpr int kGuard = 2;
    static constexpr int kEntries = 2048 + 2 * kGuard;
    using Layer = std::array<std::int32_t, kEntries>;

    void feedback(std::int16_t* energy, const std::uint8_t* levels, std::int32_t firstDot, std::int32_t count);
    void exchange(std::int32_t firstDot, std::int32_t count);
    void conduct(Layer& layer, std::int32_t half);
    void correctLookAhead(std::int16_t* energy, const std::int16_t* lookAhead, std::int32_t firstDot,
                          std::int32_t count) const;

    std::array<Layer, 3> layers_{};  // layers 1, 2, 3
    Layer slope_{};                  // scratch of the lateral conduction
    std::array<std::int32_t, 2048> risingGain_{};   // scratch of the feedback: gains per column
    std::array<std::int32_t, 2048> fallingGain_{};
    std::array<std::int16_t, 256> rising_{};
    std::array<std::int16_t, 256> falling_{};
    std::int32_t k1_ = 0, k2_ = 0, k3_ = 0, k4_ = 0, k5_ = 0, k6_ = 0;
    std::array<std::int32_t, 3> lateralHalf_{};  // h of layers 1, 2, 3
    std::int32_t g_ = 0;
    std::int32_t emax_ = 0;
    int bits_ = 0;
    std::int32_t lookAheadGain_ = 0;
    std::int32_t lookAheadThreshold_ = 0;
};

} // namespace zel::imagefx
