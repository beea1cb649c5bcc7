/*
 * Converts pixels of three or four bytes, interleaved or in planes, from one ICC profile to
 * another through a LittleCMS float transform, and evaluates each distinct input colour only once.
 * run() takes the pixels block by block: it reads their keys and asks MemoPolicy how to treat the
 * block. It then either evaluates the keys directly or looks them up in the grid (three-byte
 * colours) or the hash memo (four-byte colours), evaluates each distinct missed colour once, and
 * can store it. evaluate() maps key bytes to float units through per-channel tables, runs them
 * through the transform, or through the block pipeline when create() found it agrees bit for bit,
 * and pack() rounds the results to bytes. The block-sized buffers are members shared by these
 * steps, which use them in turn.
 */
#include "colorxform/pixel_converter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstring>
#include <new>

#include "colorxform/byte_output_curves.h"
#include "colorxform/channel_rule.h"
#include "colorxform/first_curves_memo.h"

namespace colorxform {

namespace {

// The hash memo (colours of four bytes) starts at 2^15 slots (256 KiB) and
// grows to at most 2^22 slots (32 MiB, two million colours); a photograph
// needs a few hundred thousand.
constexpr unsigned kMemoInitialBits = 15;
constexpr unsigned kMemoMaxBits = 22;
// makeRoom() requires count to be at most half the initial size (2^15 / 2 = 16384), and remember()
// passes at most one block of new colours, so this keeps that precondition for every block.
static_assert(PixelConverter::kBlock <= (std::size_t{1} << kMemoInitialBits) / 2);
// The grid holds at most 32 MiB of bricks; a photograph needs a few MiB.
constexpr std::size_t kGridMaxBricks = (std::size_t{32} << 20) / ColourGrid::kBrickBytes;
// How many pixels ahead the memo's memory is fetched into the cache.
constexpr std::size_t kPrefetchDistance = 64;

// A pixel's four channel bytes, channel c in bits 8c..8c+7.
inline std::uint8_t byteOf(std::uint32_t packed, unsigned c) { return static_cast<std::uint8_t>(packed >> (8 * c)); }

template <unsigned Bytes>
inline std::uint32_t readPixel(const unsigned char* p) {
    // Channel 0 goes in the low byte; for three-byte pixels the top byte stays zero.
    std::uint32_t key = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    if constexpr (Bytes == 4) key |= std::uint32_t{p[3]} << 24;
    return key;
}

template <unsigned Bytes>
inline void writePixel(unsigned char* p, std::uint32_t value) {
    // On a little-endian machine the first Bytes bytes of value are channels 0, 1, ... in order,
    // the same as the loop; a three-byte write leaves the fourth byte of value unwritten.
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(p, &value, Bytes);
    else
        for (unsigned c = 0; c < Bytes; ++c) p[c] = byteOf(value, c);
}

// Whether writing the destination block by block from the front would
// overwrite source pixels not yet read.
bool mustRunBackwards(const unsigned char* source, std::size_t sourceBytes, const unsigned char* destination,
                      std::size_t destinationBytes) {
    const auto s = reinterpret_cast<std::uintptr_t>(source);
    const auto d = reinterpret_cast<std::uintptr_t>(destination);
    // Example: source at 1000 with 300 bytes (3 per pixel), destination at 1000 with 400 bytes (4
    // per pixel). The regions overlap, d == s and the destination is larger, so writing the first
    // block from the front would overrun source bytes of the next block before they are read.
    const bool overlap = d < s + sourceBytes && s < d + destinationBytes;
    return overlap && (d > s || (d == s && destinationBytes > sourceBytes));
}

// The scale of LittleCMS's float formatters between a format's units and
// its pipeline's: 100 for ink (CMY, CMYK), 1 for the spaces they pass
// through; 0 for Lab and XYZ, which they convert otherwise.
float formatterScale(cmsUInt32Number format) {
    // create() reads the 0 for Lab and XYZ as "no block form", so agreesWithTransform never
    // divides by it.
    switch (T_COLORSPACE(format)) {
    case PT_CMY:
    case PT_CMYK:
        return 100.0f;
    case PT_Lab:
    case PT_LabV2:
    case PT_XYZ:
        return 0.0f;
    default:
        return 1.0f;
    }
}

// Whether the block form of the transform's pipeline gives, bit for bit,
// what the transform gives for a sample of byte colours (each channel a
// different byte, every byte value on each channel): a guard against a
// LittleCMS whose arithmetic differs from the one the block form follows.
bool agreesWithTransform(BlockPipeline& block, cmsHTRANSFORM transform, cmsUInt32Number inFormat,
                         cmsUInt32Number outFormat, SpaceSignature sourceSpace) {
    constexpr std::size_t kSamples = 256;
    const FloatEncoding encoding = floatEncodingOf(sourceSpace);
    const unsigned inputs = block.inputChannels(), outputs = block.outputChannels();
    const float inScale = formatterScale(inFormat);
    const double outScale = formatterScale(outFormat);
    std::vector<float> units(kSamples * inputs), values(kSamples * inputs);
    std::vector<float> expected(kSamples * outputs), actual(kSamples * outputs);
    for (std::size_t i = 0; i < kSamples; ++i) {
        for (unsigned c = 0; c < inputs; ++c) {
            // The multiplier 2c+1 is odd, so over i = 0..255 each channel takes every byte exactly
            // once, in a different order per channel; for i = 1 the bytes are 1, 40, 79, 118.
            const auto byte = static_cast<std::uint8_t>(i * (2 * c + 1) + 37 * c);
            units[i * inputs + c] = encoding.toUnits(c, byteToChannel(byte));
            // The transform gets units and divides them by its input formatter's scale; the block
            // pipeline is given that quotient directly.
            values[i * inputs + c] = units[i * inputs + c] / inScale;
        }
    }
    cmsDoTransform(transform, units.data(), expected.data(), kSamples);
    block.evaluate(values.data(), actual.data(), kSamples);
    // The same double multiplication evaluate() applies to the block output before pack().
    for (float& v : actual) v = static_cast<float>(v * outScale);
    return std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)) == 0;
}

} // namespace

std::unique_ptr<PixelConverter> PixelConverter::create(cmsContext context, const Profile& source,
                                                       const Profile& destination, std::unique_ptr<ColourGrid> grid) {
    // The formats for 4-byte floats in each profile's colour space, so the transform works in
    // float units.
    const cmsUInt32Number inFormat = cmsFormatterForColorspaceOfProfile(source.handle(), 4, TRUE);
    const cmsUInt32Number outFormat = cmsFormatterForColorspaceOfProfile(destination.handle(), 4, TRUE);
    // The plug-in sets seen->pipeline while cmsCreateTransformTHR optimises. Clearing it first
    // keeps a pipeline from an earlier transform in this context from being taken for this one's.
    auto* seen = static_cast<OptimisedPipeline*>(cmsGetContextUserData(context));
    if (seen) seen->pipeline = nullptr;
    cmsHTRANSFORM transform =
        cmsCreateTransformTHR(context, source.handle(), inFormat, destination.handle(), outFormat, INTENT_PERCEPTUAL,
                              kBytesOutFlag);  // every output is rounded to bytes by pack()
    if (!transform) return nullptr;
    std::unique_ptr<BlockPipeline> block;
    if (seen && seen->pipeline && formatterScale(inFormat) != 0 && formatterScale(outFormat) != 0) {
        block = BlockPipeline::make(seen->pipeline);
        // A null block form here counts as a failure of the whole creation, and the transform is
        // freed.
        if (!block) {
            cmsDeleteTransform(transform);
            return nullptr;
        }
    }
    try {
        // On disagreement the converter falls back to cmsDoTransform; the results stay those of
        // the transform.
        if (block && !agreesWithTransform(*block, transform, inFormat, outFormat, source.colourSpace())) block.reset();
        // A grid passed in is reused but cleared, so colours remembered for other profiles are
        // never returned.
        if (grid)
            grid->clear();
        else
            grid = std::make_unique<ColourGrid>(kGridMaxBricks);
        return std::unique_ptr<PixelConverter>(
            new PixelConverter(transform, std::move(block), source, destination, std::move(grid)));
    } catch (const std::bad_alloc&) {
        cmsDeleteTransform(transform);
        return nullptr;
    }
}

// Every buffer is sized for one block up front. unitsIn_ and unitsOut_ hold four floats per pixel,
// which the SSE2 pack() relies on.
PixelConverter::PixelConverter(cmsHTRANSFORM transform, std::unique_ptr<BlockPipeline> block, const Profile& source,
                               const Profile& destination, std::unique_ptr<ColourGrid> grid)
    : transform_(transform), block_(std::move(block)), inChannels_(source.channels()),
      outChannels_(destination.channels()), outEncoding_(floatEncodingOf(destination.colourSpace())),
      grid_(std::move(grid)), memo_(kMemoInitialBits, kMemoMaxBits), keys_(kBlock), values_(kBlock),
      misses_(kBlock), missNew_(kBlock), newColours_(kBlock), newKeys_(kBlock), newValues_(kBlock),
      unitsIn_(kBlock * kMaxChannels), unitsOut_(kBlock * kMaxChannels) {
    const FloatEncoding inEncoding = floatEncodingOf(source.colourSpace());
    // The block pipeline takes the values LittleCMS's input formatter would make of the units.
    const float inScale = block_ ? formatterScale(cmsGetTransformInputFormat(transform)) : 1.0f;
    if (block_) outScale_ = formatterScale(cmsGetTransformOutputFormat(transform));
    // inUnits_[c][b] is the value the pipeline input receives for byte b on channel c. For CMYK,
    // byte 255 gives channel 1, units 100, and with the block form 100 / 100 = 1.
    for (unsigned c = 0; c < kMaxChannels; ++c)
        for (unsigned b = 0; b < 256; ++b)
            inUnits_[c][b] = inEncoding.toUnits(c, byteToChannel(static_cast<std::uint8_t>(b))) / inScale;
    // For spaces whose encoding is the identity (RGB, gray), the pack that skips fromUnits is
    // chosen.
    bool scaled = false;  // the destination's units are not 0..1 channels
    for (unsigned c = 0; c < kMaxChannels; ++c)
        scaled = scaled || outEncoding_.scale[c] != 1.0f || outEncoding_.offset[c] != 0.0f;

    static constexpr Unpack unpacks[] = {&PixelConverter::unpack<1>, &PixelConverter::unpack<2>,
                                         &PixelConverter::unpack<3>, &PixelConverter::unpack<4>};
    static constexpr Pack packs[] = {&PixelConverter::pack<1, false>, &PixelConverter::pack<2, false>,
                                     &PixelConverter::pack<3, false>, &PixelConverter::pack<4, false>};
    static constexpr Pack scaledPacks[] = {&PixelConverter::pack<1, true>, &PixelConverter::pack<2, true>,
                                           &PixelConverter::pack<3, true>, &PixelConverter::pack<4, true>};
    // The tables are indexed by channel count minus one, for counts 1 to 4.
    unpack_ = unpacks[inChannels_ - 1];
    pack_ = (scaled ? scaledPacks : packs)[outChannels_ - 1];
}

PixelConverter::~PixelConverter() { cmsDeleteTransform(transform_); }

void PixelConverter::convertPixels(const SDKCMPixelMap& source, const SDKCMPixelMap& destination) {
    const std::size_t count = std::size_t{source.width} * source.rows;
    // Any component count other than 4 is read as three bytes per pixel, and width * rows pixels
    // are taken as one contiguous run.
    const unsigned inBytes = source.components == 4 ? 4 : 3;
    const unsigned outBytes = destination.components == 4 ? 4 : 3;
    const bool backwards = mustRunBackwards(source.data, count * inBytes, destination.data, count * outBytes);
    if (inBytes == 3 && outBytes == 3)
        convertPixelsOf<3, 3>(source.data, destination.data, count, backwards);
    else if (inBytes == 3)
        convertPixelsOf<3, 4>(source.data, destination.data, count, backwards);
    else if (outBytes == 3)
        convertPixelsOf<4, 3>(source.data, destination.data, count, backwards);
    else
        convertPixelsOf<4, 4>(source.data, destination.data, count, backwards);
}

template <unsigned InBytes, unsigned OutBytes>
void PixelConverter::convertPixelsOf(const unsigned char* in, unsigned char* out, std::size_t count,
                                     bool backwards) {
    // Three-byte input goes through the grid, four-byte input through the hash memo.
    run(count, InBytes == 3, backwards, [=](std::size_t i) { return readPixel<InBytes>(in + i * InBytes); },
        [=](std::size_t i, std::uint32_t value) { writePixel<OutBytes>(out + i * OutBytes, value); });
}

void PixelConverter::convertPlanes(const unsigned char* const* source, unsigned inPlanes,
                                   unsigned char* const* destination, unsigned outPlanes, std::size_t count) {
    // Planar conversion picks the grid for up to three input planes and always runs front to back;
    // bytes above the last input plane stay zero in the key.
    run(count, inPlanes <= 3, false,
        [=](std::size_t i) {
            std::uint32_t key = 0;
            for (unsigned c = 0; c < inPlanes; ++c) key |= std::uint32_t{source[c][i]} << (8 * c);
            return key;
        },
        [=](std::size_t i, std::uint32_t value) {
            for (unsigned c = 0; c < outPlanes; ++c) destination[c][i] = byteOf(value, c);
        });
}

template <class ReadKey, class WriteValue>
void PixelConverter::run(std::size_t count, bool threeBytes, bool backwards, ReadKey readKey,
                         WriteValue writeValue) {
    const std::size_t blocks = (count + kBlock - 1) / kBlock;
    for (std::size_t b = 0; b < blocks; ++b) {
        // In backwards mode the blocks run from last to first, and each block reads all its keys
        // before writing any value, so only overlap between whole blocks matters.
        const std::size_t first = (backwards ? blocks - 1 - b : b) * kBlock;
        // Only the last block can be short, when count is not a multiple of kBlock.
        const std::size_t n = count - first < kBlock ? count - first : kBlock;
        for (std::size_t i = 0; i < n; ++i) keys_[i] = readKey(first + i);
        const MemoPolicy::Mode mode = policy_.next();
        // In Bypass mode the block is not looked up and MemoPolicy::record() is not called, so
        // next() alone counts toward the next probe.
        if (mode == MemoPolicy::Mode::Bypass)
            evaluate(keys_.data(), n, values_.data());
        else if (threeBytes)
            convertThroughMemo(*grid_, n, mode == MemoPolicy::Mode::Remember);
        else
            convertThroughMemo(memo_, n, mode == MemoPolicy::Mode::Remember);
        for (std::size_t i = 0; i < n; ++i) writeValue(first + i, values_[i]);
    }
}

namespace {

// The two memos behind one shape: find() and remember().
bool find(const ColourGrid& grid, std::uint32_t key, std::uint32_t& value) { return grid.find(key, value); }

bool find(const ColourMemo::Reader& memo, std::uint32_t key, std::uint32_t& value) {
    const std::uint32_t* found = memo.find(key);
    if (found) value = *found;
    return found;
}

// The grid answers look-ups itself; the memo hands out a Reader copy of its table position, which
// stays valid because lookUp() does not change the memo.
const ColourGrid& readerOf(const ColourGrid& grid) { return grid; }
ColourMemo::Reader readerOf(const ColourMemo& memo) { return memo.reader(); }

void prefetch(const ColourGrid& grid, std::uint32_t key) { grid.prefetch(key); }
void prefetch(const ColourMemo::Reader& memo, std::uint32_t key) { memo.prefetch(key); }

void remember(ColourGrid& grid, const std::uint32_t* keys, const std::uint32_t* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) grid.store(keys[i], values[i]);
}

void remember(ColourMemo& memo, const std::uint32_t* keys, const std::uint32_t* values, std::size_t count) {
    // Room is made before any insert, so no insert moves an entry. The keys come from newKeys_,
    // one per new-colour number; any existing slot's value is overwritten.
    memo.makeRoom(count);
    for (std::size_t i = 0; i < count; ++i) {
        bool inserted;
        memo.value(memo.findOrInsert(keys[i], inserted)) = values[i];
    }
}

} // namespace

template <class Memo>
std::size_t PixelConverter::lookUp(const Memo& memo, std::size_t n) {
    const auto& reader = readerOf(memo);
    const std::uint32_t* keys = keys_.data();
    std::uint32_t* values = values_.data();
    std::uint32_t* misses = misses_.data();
    std::size_t missCount = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Fetches the slot needed 64 pixels later, so its memory is loaded before find() reaches
        // it.
        if (i + kPrefetchDistance < n) prefetch(reader, keys[i + kPrefetchDistance]);
        const bool found = find(reader, keys[i], values[i]);
        // The index is written every time and the count advances only on a miss, so the loop never
        // branches on the result. The write stays in bounds because missCount <= i < n <= kBlock.
        misses[missCount] = static_cast<std::uint32_t>(i);  // kept only when missed
        missCount += !found;
    }
    return missCount;
}

template <class Memo>
void PixelConverter::convertThroughMemo(Memo& memo, std::size_t n, bool keep) {
    const std::size_t missCount = lookUp(memo, n);
    if (missCount == 0) return policy_.record(0, n, memo.size());
    for (std::size_t m = 0; m < missCount; ++m) {
        const std::uint32_t key = keys_[misses_[m]];
        // Pixels that missed with the same colour share a number. For example, 1000 misses of 3
        // colours give fresh = 3 and only 3 evaluations.
        const std::uint32_t number = newColours_.number(key);
        newKeys_[number] = key;
        missNew_[m] = number;
    }
    const std::size_t fresh = newColours_.count();
    // Cleared before the next block, so numbering starts again at 0 within newKeys_ and
    // newValues_.
    newColours_.clear();
    evaluate(newKeys_.data(), fresh, newValues_.data());
    // In Probe mode keep is false: missed colours are evaluated but not added.
    if (keep) remember(memo, newKeys_.data(), newValues_.data(), fresh);
    for (std::size_t m = 0; m < missCount; ++m) values_[misses_[m]] = newValues_[missNew_[m]];
    // A probe counts every pixel that missed, as the pixels bypassing blocks would evaluate.
    policy_.record(keep ? fresh : missCount, n, memo.size());
}

void PixelConverter::evaluate(const std::uint32_t* keys, std::size_t count, std::uint32_t* values) {
    (this->*unpack_)(keys, count);
    if (!block_) {
        cmsDoTransform(transform_, unitsIn_.data(), unitsOut_.data(), static_cast<cmsUInt32Number>(count));
    } else {
        block_->evaluate(unitsIn_.data(), unitsOut_.data(), count);
        // The block pipeline gives pipeline units; ink, for example, comes out as 0..1 and becomes
        // percent after the × 100.
        if (outScale_ != 1.0) {  // as LittleCMS's output formatter scales, in double
            for (std::size_t i = 0; i < count * outChannels_; ++i)
                unitsOut_[i] = static_cast<float>(unitsOut_[i] * outScale_);
        }
    }
    (this->*pack_)(keys, count, values);
}

template <unsigned Channels>
void PixelConverter::unpack(const std::uint32_t* keys, std::size_t count) {
    float* in = unitsIn_.data();
    // Channels floats per pixel, packed without gaps; pack() walks unitsOut_ with the same stride.
    for (std::size_t i = 0; i < count; ++i, in += Channels)
        for (unsigned c = 0; c < Channels; ++c) in[c] = inUnits_[c][byteOf(keys[i], c)];
}

template <unsigned Channels, bool Scaled>
void PixelConverter::pack(const std::uint32_t* keys, std::size_t count, std::uint32_t* values) const {
    // Bytes the transform does not produce keep the input's value.
    constexpr std::uint32_t kept = Channels == 4 ? 0 : ~std::uint32_t{0} << (8 * Channels);
    const float* out = unitsOut_.data();
#if defined(__SSE2__)
    // The same arithmetic as fromUnits() and channelToByte(), two channels a
    // time in double. Reads four floats per pixel: unitsOut_ holds four per
    // pixel of the block, so the last pixel's read stays inside it.
    const __m128d offsetLow = _mm_setr_pd(outEncoding_.offset[0], outEncoding_.offset[1]);
    const __m128d offsetHigh = _mm_setr_pd(outEncoding_.offset[2], outEncoding_.offset[3]);
    const __m128d scaleLow = _mm_setr_pd(outEncoding_.scale[0], outEncoding_.scale[1]);
    const __m128d scaleHigh = _mm_setr_pd(outEncoding_.scale[2], outEncoding_.scale[3]);
    const auto toBytes = [](__m128d c, __m128d offset, __m128d scale) {
        // Rounding the double quotient to float and back gives the float that fromUnits() returns.
        if (Scaled) c = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_div_pd(_mm_sub_pd(c, offset), scale)));
        c = _mm_min_pd(_mm_max_pd(c, _mm_setzero_pd()), _mm_set1_pd(1.0));  // max() turns NaN into 0
        // Adding 0.5 before truncating rounds half up: a channel of 0.5 gives 127.5 + 0.5 = 128.
        return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(c, _mm_set1_pd(255.0)), _mm_set1_pd(0.5)));
    };
    constexpr std::uint32_t produced = ~kept;
    for (std::size_t i = 0; i < count; ++i, out += Channels) {
        // For fewer than four channels the upper lanes hold the next pixel's units; their bytes
        // are dropped by the produced mask.
        const __m128 units = _mm_loadu_ps(out);
        const __m128i low = toBytes(_mm_cvtps_pd(units), offsetLow, scaleLow);
        const __m128i high = toBytes(_mm_cvtps_pd(_mm_movehl_ps(units, units)), offsetHigh, scaleHigh);
        // The values are already 0..255, so neither narrowing step saturates; channel 0 ends up in
        // the lowest byte.
        const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(low, high), _mm_setzero_si128());
        const auto bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
        values[i] = (keys[i] & kept) | (bytes & produced);
    }
#else
    for (std::size_t i = 0; i < count; ++i, out += Channels) {
        std::uint32_t value = keys[i] & kept;
        for (unsigned c = 0; c < Channels; ++c) {
            // Without Scaled the units are already 0..1 channels.
            const float channel = Scaled ? outEncoding_.fromUnits(c, out[c]) : out[c];
            value |= std::uint32_t{channelToByte(channel)} << (8 * c);
        }
        values[i] = value;
    }
#endif
}

} // namespace colorxform
