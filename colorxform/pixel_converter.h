// Converts 8-bit pixels through one LittleCMS floating-point transform with
// the library's rule (channel_rule.h), with results identical to evaluating
// the transform pixel by pixel, but evaluating it only once per distinct
// input colour.
//
// Pixels go in blocks: the block's input colours are looked up in the memo
// (a grid for colours of three bytes, a hash table for those of four); the
// colours not seen before go through the transform in one call, each
// distinct one once; then the block's output is written. A block's input is
// read completely before its output is written, so source and destination
// may be the same memory.
// Where colours hardly repeat (noise), blocks skip the memo or only look
// colours up in it (memo_policy.h).
#pragma once

#include <lcms2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "colorxform.h"
#include "colorxform/block_colours.h"
#include "colorxform/block_pipeline.h"
#include "colorxform/colour_grid.h"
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
    // `grid` is the memory for remembering colours of three bytes: empty,
    // or a grid an earlier converter gave back (its colours are forgotten
    // here); null makes a new one.
    static std::unique_ptr<PixelConverter> create(cmsContext context, const Profile& source,
                                                  const Profile& destination,
                                                  std::unique_ptr<ColourGrid> grid = nullptr);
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

    // Gives the grid's memory back, for a later converter (this one must
    // not convert any more).
    std::unique_ptr<ColourGrid> releaseGrid() { return std::move(grid_); }

    // Whether colours not remembered go through the pipeline in block form
    // (block_pipeline.h) rather than through LittleCMS's transform.
    bool evaluatesInBlocks() const { return block_ != nullptr; }

    // Pixels per block.
    static constexpr std::size_t kBlock = 2048;

private:
    PixelConverter(cmsHTRANSFORM transform, std::unique_ptr<BlockPipeline> block, const Profile& source,
                   const Profile& destination, std::unique_ptr<ColourGrid> grid);

    template <unsigned InBytes, unsigned OutBytes>
    void convertPixelsOf(const unsigned char* in, unsigned char* out, std::size_t count, bool backwards);
    // Keys of three bytes (below 2^24) go through grid_, others through memo_.
    template <class ReadKey, class WriteValue>
    void run(std::size_t count, bool threeBytes, bool backwards, ReadKey readKey, WriteValue writeValue);
    // Output bytes of the block's n colours in keys_ into values_, through
    // `memo`: the colours it holds; the others evaluated, each distinct one
    // once, and remembered when `remember` (else the memo is only probed).
    template <class Memo>
    void convertThroughMemo(Memo& memo, std::size_t n, bool remember);
    // Values of the block's colours the memo holds into values_; the
    // pixels of the others into misses_. Returns how many those are.
    template <class Memo>
    std::size_t lookUp(const Memo& memo, std::size_t n);
    // Output bytes of `count` colours, evaluated through the transform (its
    // pipeline in block form when there is one).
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
    // The transform's pipeline in block form, when the units of both ends
    // are ones LittleCMS's float formatters only scale (not Lab or XYZ).
    std::unique_ptr<BlockPipeline> block_;
    double outScale_ = 1.0;  // LittleCMS units of the destination per pipeline unit
    unsigned inChannels_;
    unsigned outChannels_;
    float inUnits_[kMaxChannels][256];  // LittleCMS units (block_: pipeline units) of each byte value
    FloatEncoding outEncoding_;
    Unpack unpack_;                     // unpack<source channels>
    Pack pack_;                         // pack<destination channels, scaled>
    // A new world's first page fills the grid with some MiB; reusing the
    // memory of the world before spares allocating it afresh.
    std::unique_ptr<ColourGrid> grid_;
    ColourMemo memo_;
    MemoPolicy policy_;
    // Per block:
    std::vector<std::uint32_t> keys_;       // input colour of each pixel
    std::vector<std::uint32_t> values_;     // its output bytes
    std::vector<std::uint32_t> misses_;     // pixels whose colour the memo did not hold
    std::vector<std::uint32_t> missNew_;    // and the number of that colour in newColours_
    BlockColours newColours_;               // the distinct colours of the misses
    std::vector<std::uint32_t> newKeys_;    // those colours by number
    std::vector<std::uint32_t> newValues_;  // their output bytes
    std::vector<float> unitsIn_;            // transform input, LittleCMS units
    std::vector<float> unitsOut_;           // transform output
};

} // namespace colorxform
