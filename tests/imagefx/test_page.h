// Helpers of the imagefx tests: settings records, images, and a run of
// ImageProcessing whose output can be read by plane, line and dot.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "imagefx.h"

namespace zel::imagefx::test {

// A record with sharpening, thermal model, heat steps and texture off, the
// given geometry, and energy tables that show the level: energy[p][v] = v.
ImageFxSettings plainSettings(std::uint16_t width, std::uint16_t rows, std::uint16_t headWidth,
                              std::int16_t xOffset = 0);

// A record with every byte random, then small sizes (so the buffers stay
// small) and frequent special values of the mode fields; half of the records
// keep EMAX and the thermal blocks in their documented ranges.
ImageFxSettings randomSettings(std::mt19937& random);

// Three planes of rows x width random levels (fixed seed).
std::vector<std::uint8_t> randomImage(const ImageFxSettings& settings, std::uint32_t seed);

// Four planes of rows lines of headWidth values.
class Output {
public:
    Output(std::vector<short> values, int rows, int headWidth)
        : values_(std::move(values)), rows_(rows), headWidth_(headWidth) {}

    short at(int plane, int line, int dot) const { return values_[index(plane, line) + dot]; }
    std::span<const short> line(int plane, int line) const {
        return std::span(values_).subspan(index(plane, line), headWidth_);
    }
    const std::vector<short>& values() const { return values_; }

private:
    std::size_t index(int plane, int line) const {
        return (static_cast<std::size_t>(plane) * rows_ + line) * headWidth_;
    }
    std::vector<short> values_;
    int rows_;
    int headWidth_;
};

// Runs ImageProcessing with an output buffer of exactly 4 x rows x headWidth
// values; expects the result 0. Values it does not write keep a marker that
// is not 0, so "the other dots are 0" is a real check.
Output process(const ImageFxSettings& settings, const std::vector<std::uint8_t>& input);

} // namespace zel::imagefx::test
