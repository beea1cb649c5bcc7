// Converts 8-bit pixels through one LittleCMS floating-point transform with
// the library's rule (channel_rule.h), with results identical to evaluating
// the transform pixel by pixel, but evaluating it only once per distinct
// input colour.
//
// Pixels go in blocks: the block's input colours are looked up in the memo;
// the colours not seen before go through the transform in one call; then
// the block's output is written. A block's input is read completely before
// its output is written, so source and destination may be the same memory.
// Where colours hardly repeat (noise), blocks skip the memo or only look
// colours up in it (memo_policy.h).
#pragma once

#include <lcms2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "colorxform.h"
#include "colorxform/colour_memo.h"
#include "colorxform/colour_space.h"
#include "colorxform/memo_policy.h"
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

    template <unsigned InBytes, unsigned OutBytes>
    void convertPixelsOf(const unsigned char* in, unsigned char* out, std::size_t count, bool backwards);
    template <class ReadKey, class WriteValue>
    void run(std::size_t count, bool backwards, ReadKey readKey, WriteValue writeValue);
    // Output bytes of the block's n colours in keys_ into values_, through
    // the memo: the colours it holds; the others evaluated, each distinct
    // one once, and remembered.
    void convertThroughMemo(std::size_t n);
    // The same, but the colours the memo does not hold are evaluated
    // without being remembered.
    void probeMemo(std::size_t n);
    // Values of the block's colours the memo holds into values_; the
    // pixels of the others into misses_. Returns how many those are.
    std::size_t lookUp(std::size_t n);
    // Output bytes of `count` colours, evaluated through the transform.
    void evaluate(const std::uint32_t* keys, std::size_t count, std::uint32_t* values);
    // The colours' channels into unitsIn_.
    template <unsigned Channels>
    void unpack(const std::uint32_t* keys, std::size_t count);
    // unitsOut_ into output bytes; Scaled when the units are not 0..1.
    template <unsigned Channels, bool Scaled>
    void pack(const std::uint32_t* keys, std::size_t count, std::uint32_t* values) const;

    using Unpack = void (PixelConverter::*)(const std::uint32_t*, std::size_t);
    using Pack = void (PixelConverter::*)(const std::uint32_t*, std::size_t, std::uint32_t*) const;

    cmsHTRANSFORM transform_;
    unsigned inChannels_;
    unsigned outChannels_;
    float inUnits_[kMaxChannels][256];  // LittleCMS units of each byte value, per channel
    FloatEncoding outEncoding_;
    Unpack unpack_;                     // unpack<source channels>
    Pack pack_;                         // pack<destination channels, scaled>
    ColourMemo memo_;
    MemoPolicy policy_;
    // Per block:
    std::vector<std::uint32_t> keys_;       // input colour of each pixel
    std::vector<std::uint32_t> values_;     // its output bytes
    std::vector<std::uint32_t> misses_;     // pixels whose colour the memo did not hold
    std::vector<std::uint32_t> missNew_;    // and the index of that colour in newKeys_
    std::vector<std::uint32_t> newKeys_;    // the colours not seen before
    std::vector<std::uint32_t> newSlots_;   // their memo slots
    std::vector<std::uint32_t> newValues_;  // their output bytes
    std::vector<float> unitsIn_;            // transform input, LittleCMS units
    std::vector<float> unitsOut_;           // transform output
};

} // namespace colorxform
