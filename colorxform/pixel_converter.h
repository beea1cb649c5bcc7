// Converts 8-bit pixels through one LittleCMS floating-point transform with
// the library's rule (channel_rule.h), with results identical to evaluating
// the transform pixel by pixel, but evaluating it only once per distinct
// input colour.
//
// Pixels go in blocks: the block's input colours are looked up in the memo;
// the colours not seen before go through the transform in one call; then
// the block's output is written. A block's input is read completely before
// its output is written, so source and destination may be the same memory.
#pragma once

#include <lcms2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "colorxform.h"
#include "colorxform/colour_memo.h"
#include "colorxform/colour_space.h"
#include "colorxform/profile.h"

namespace colorxform {

class PixelConverter {
public:
    // The transform from source to destination with the perceptual intent;
    // null when LittleCMS cannot build it or memory runs out. Both profiles
    // must have 1 to kMaxChannels channels.
    static std::unique_ptr<PixelConverter> create(cmsContext context, const Profile& source,
                                                  const Profile& destination);
    ~PixelConverter();
    PixelConverter(const PixelConverter&) = delete;
    PixelConverter& operator=(const PixelConverter&) = delete;

    // source.width x source.rows pixels of 3 or 4 bytes (4 when components
    // is 4) into destination.data with destination's 3 or 4 bytes. The data
    // pointers must be valid for that many pixels.
    void convertPixels(const SDKCMPixelMap& source, const SDKCMPixelMap& destination);
    // `count` values of each of the `inPlanes` source planes into the
    // `outPlanes` destination planes.
    void convertPlanes(const unsigned char* const* source, unsigned inPlanes, unsigned char* const* destination,
                       unsigned outPlanes, std::size_t count);

    // Pixels per block.
    static constexpr std::size_t kBlock = 2048;

private:
    PixelConverter(cmsHTRANSFORM transform, const Profile& source, const Profile& destination);

    template <class ReadKey, class WriteValue>
    void run(std::size_t count, bool backwards, ReadKey readKey, WriteValue writeValue);
    // Output bytes of the `count` colours in newKeys_ into newValues_.
    void evaluate(std::size_t count);

    cmsHTRANSFORM transform_;
    unsigned inChannels_;
    unsigned outChannels_;
    FloatEncoding inEncoding_;
    FloatEncoding outEncoding_;
    ColourMemo memo_;
    std::vector<std::uint32_t> slots_;      // memo slot of each pixel of the block
    std::vector<std::uint32_t> newKeys_;    // the block's colours not seen before
    std::vector<std::uint32_t> newSlots_;   // and their slots
    std::vector<std::uint32_t> newValues_;  // and their output bytes
    std::vector<float> unitsIn_;            // transform input, LittleCMS units
    std::vector<float> unitsOut_;           // transform output
};

} // namespace colorxform
