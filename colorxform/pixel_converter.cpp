#include "colorxform/pixel_converter.h"

#include <bit>
#include <cstring>
#include <new>

#include "colorxform/byte_output_curves.h"
#include "colorxform/channel_rule.h"

namespace colorxform {

namespace {

// The memo starts at 2^15 slots (256 KiB) and grows to at most 2^22 slots
// (32 MiB, two million colours); a photograph needs a few hundred thousand.
constexpr unsigned kMemoInitialBits = 15;
constexpr unsigned kMemoMaxBits = 22;
static_assert(PixelConverter::kBlock <= (std::size_t{1} << kMemoInitialBits) / 2);
// How many pixels ahead the memo slot is fetched into the cache.
constexpr std::size_t kPrefetchDistance = 16;

// A pixel's four channel bytes, channel c in bits 8c..8c+7.
inline std::uint8_t byteOf(std::uint32_t packed, unsigned c) { return static_cast<std::uint8_t>(packed >> (8 * c)); }

template <unsigned Bytes>
inline std::uint32_t readPixel(const unsigned char* p) {
    std::uint32_t key = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    if constexpr (Bytes == 4) key |= std::uint32_t{p[3]} << 24;
    return key;
}

template <unsigned Bytes>
inline void writePixel(unsigned char* p, std::uint32_t value) {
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
    const bool overlap = d < s + sourceBytes && s < d + destinationBytes;
    return overlap && (d > s || (d == s && destinationBytes > sourceBytes));
}

} // namespace

std::unique_ptr<PixelConverter> PixelConverter::create(cmsContext context, const Profile& source,
                                                       const Profile& destination) {
    cmsHTRANSFORM transform = cmsCreateTransformTHR(
        context, source.handle(), cmsFormatterForColorspaceOfProfile(source.handle(), 4, TRUE),
        destination.handle(), cmsFormatterForColorspaceOfProfile(destination.handle(), 4, TRUE),
        INTENT_PERCEPTUAL, kBytesOutFlag);  // every output is rounded to bytes by pack()
    if (!transform) return nullptr;
    try {
        return std::unique_ptr<PixelConverter>(new PixelConverter(transform, source, destination));
    } catch (const std::bad_alloc&) {
        cmsDeleteTransform(transform);
        return nullptr;
    }
}

PixelConverter::PixelConverter(cmsHTRANSFORM transform, const Profile& source, const Profile& destination)
    : transform_(transform), inChannels_(source.channels()), outChannels_(destination.channels()),
      outEncoding_(floatEncodingOf(destination.colourSpace())), memo_(kMemoInitialBits, kMemoMaxBits),
      keys_(kBlock), values_(kBlock), misses_(kBlock), missNew_(kBlock), newKeys_(kBlock), newSlots_(kBlock),
      newValues_(kBlock),
      unitsIn_(kBlock * kMaxChannels), unitsOut_(kBlock * kMaxChannels) {
    const FloatEncoding inEncoding = floatEncodingOf(source.colourSpace());
    for (unsigned c = 0; c < kMaxChannels; ++c)
        for (unsigned b = 0; b < 256; ++b)
            inUnits_[c][b] = inEncoding.toUnits(c, byteToChannel(static_cast<std::uint8_t>(b)));
    bool scaled = false;  // the destination's units are not 0..1 channels
    for (unsigned c = 0; c < kMaxChannels; ++c)
        scaled = scaled || outEncoding_.scale[c] != 1.0f || outEncoding_.offset[c] != 0.0f;

    static constexpr Unpack unpacks[] = {&PixelConverter::unpack<1>, &PixelConverter::unpack<2>,
                                         &PixelConverter::unpack<3>, &PixelConverter::unpack<4>};
    static constexpr Pack packs[] = {&PixelConverter::pack<1, false>, &PixelConverter::pack<2, false>,
                                     &PixelConverter::pack<3, false>, &PixelConverter::pack<4, false>};
    static constexpr Pack scaledPacks[] = {&PixelConverter::pack<1, true>, &PixelConverter::pack<2, true>,
                                           &PixelConverter::pack<3, true>, &PixelConverter::pack<4, true>};
    unpack_ = unpacks[inChannels_ - 1];
    pack_ = (scaled ? scaledPacks : packs)[outChannels_ - 1];
}

PixelConverter::~PixelConverter() { cmsDeleteTransform(transform_); }

void PixelConverter::convertPixels(const SDKCMPixelMap& source, const SDKCMPixelMap& destination) {
    const std::size_t count = std::size_t{source.width} * source.rows;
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
    run(count, backwards, [=](std::size_t i) { return readPixel<InBytes>(in + i * InBytes); },
        [=](std::size_t i, std::uint32_t value) { writePixel<OutBytes>(out + i * OutBytes, value); });
}

void PixelConverter::convertPlanes(const unsigned char* const* source, unsigned inPlanes,
                                   unsigned char* const* destination, unsigned outPlanes, std::size_t count) {
    run(count, false,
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
void PixelConverter::run(std::size_t count, bool backwards, ReadKey readKey, WriteValue writeValue) {
    const std::size_t blocks = (count + kBlock - 1) / kBlock;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t first = (backwards ? blocks - 1 - b : b) * kBlock;
        const std::size_t n = count - first < kBlock ? count - first : kBlock;
        for (std::size_t i = 0; i < n; ++i) keys_[i] = readKey(first + i);
        switch (policy_.next()) {
        case MemoPolicy::Mode::Remember:
            convertThroughMemo(n);
            break;
        case MemoPolicy::Mode::Probe:
            probeMemo(n);
            break;
        case MemoPolicy::Mode::Bypass:
            evaluate(keys_.data(), n, values_.data());
            break;
        }
        for (std::size_t i = 0; i < n; ++i) writeValue(first + i, values_[i]);
    }
}

std::size_t PixelConverter::lookUp(std::size_t n) {
    // A run of one colour is looked up once.
    const ColourMemo::Reader memo = memo_.reader();
    const std::uint32_t* keys = keys_.data();
    std::uint32_t* values = values_.data();
    std::uint32_t* misses = misses_.data();
    std::size_t missCount = 0;
    std::uint32_t lastKey = ~keys[0];
    const std::uint32_t* last = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kPrefetchDistance < n) memo.prefetch(keys[i + kPrefetchDistance]);
        const std::uint32_t key = keys[i];
        if (key != lastKey || !last) {
            last = memo.find(key);
            lastKey = key;
        }
        if (last)
            values[i] = *last;
        else
            misses[missCount++] = static_cast<std::uint32_t>(i);
    }
    return missCount;
}

void PixelConverter::probeMemo(std::size_t n) {
    const std::size_t missCount = lookUp(n);
    if (missCount == 0) return policy_.record(0, n, memo_.size());
    for (std::size_t m = 0; m < missCount; ++m) newKeys_[m] = keys_[misses_[m]];
    evaluate(newKeys_.data(), missCount, newValues_.data());
    for (std::size_t m = 0; m < missCount; ++m) values_[misses_[m]] = newValues_[m];
    policy_.record(missCount, n, memo_.size());
}

void PixelConverter::convertThroughMemo(std::size_t n) {
    const std::size_t missCount = lookUp(n);

    // The others, each distinct colour evaluated once and remembered. While
    // pending, a new colour's memo value is its index in newKeys_.
    memo_.makeRoom(missCount);
    std::size_t fresh = 0;
    for (std::size_t m = 0; m < missCount; ++m) {
        const std::uint32_t key = keys_[misses_[m]];
        bool inserted;
        const std::uint32_t slot = memo_.findOrInsert(key, inserted);
        if (inserted) {
            newKeys_[fresh] = key;
            newSlots_[fresh] = slot;
            memo_.value(slot) = static_cast<std::uint32_t>(fresh++);
        }
        missNew_[m] = memo_.value(slot);
    }
    if (fresh) {
        evaluate(newKeys_.data(), fresh, newValues_.data());
        for (std::size_t j = 0; j < fresh; ++j) memo_.value(newSlots_[j]) = newValues_[j];
        for (std::size_t m = 0; m < missCount; ++m) values_[misses_[m]] = newValues_[missNew_[m]];
    }
    policy_.record(fresh, n, memo_.size());
}

void PixelConverter::evaluate(const std::uint32_t* keys, std::size_t count, std::uint32_t* values) {
    (this->*unpack_)(keys, count);
    cmsDoTransform(transform_, unitsIn_.data(), unitsOut_.data(), static_cast<cmsUInt32Number>(count));
    (this->*pack_)(keys, count, values);
}

template <unsigned Channels>
void PixelConverter::unpack(const std::uint32_t* keys, std::size_t count) {
    float* in = unitsIn_.data();
    for (std::size_t i = 0; i < count; ++i, in += Channels)
        for (unsigned c = 0; c < Channels; ++c) in[c] = inUnits_[c][byteOf(keys[i], c)];
}

template <unsigned Channels, bool Scaled>
void PixelConverter::pack(const std::uint32_t* keys, std::size_t count, std::uint32_t* values) const {
    // Bytes the transform does not produce keep the input's value.
    constexpr std::uint32_t kept = Channels == 4 ? 0 : ~std::uint32_t{0} << (8 * Channels);
    const float* out = unitsOut_.data();
    for (std::size_t i = 0; i < count; ++i, out += Channels) {
        std::uint32_t value = keys[i] & kept;
        for (unsigned c = 0; c < Channels; ++c) {
            const float channel = Scaled ? outEncoding_.fromUnits(c, out[c]) : out[c];
            value |= std::uint32_t{channelToByte(channel)} << (8 * c);
        }
        values[i] = value;
    }
}

} // namespace colorxform
