#include "colorxform/pixel_converter.h"

#include <new>

#include "colorxform/channel_rule.h"

namespace colorxform {

namespace {

// The memo starts at 2^15 slots (256 KiB) and grows to at most 2^22 slots
// (32 MiB, two million colours); a photograph needs a few hundred thousand.
constexpr unsigned kMemoInitialBits = 15;
constexpr unsigned kMemoMaxBits = 22;
static_assert(PixelConverter::kBlock <= (std::size_t{1} << kMemoInitialBits) / 2);

// A pixel's four channel bytes, channel c in bits 8c..8c+7.
inline std::uint8_t byteOf(std::uint32_t packed, unsigned c) { return static_cast<std::uint8_t>(packed >> (8 * c)); }

inline std::uint32_t readPixel(const unsigned char* p, unsigned components) {
    std::uint32_t key = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    if (components == 4) key |= std::uint32_t{p[3]} << 24;
    return key;
}

inline void writePixel(unsigned char* p, unsigned components, std::uint32_t value) {
    for (unsigned c = 0; c < components; ++c) p[c] = byteOf(value, c);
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
        INTENT_PERCEPTUAL, 0);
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
      inEncoding_(floatEncodingOf(source.colourSpace())),
      outEncoding_(floatEncodingOf(destination.colourSpace())), memo_(kMemoInitialBits, kMemoMaxBits),
      slots_(kBlock), newKeys_(kBlock), newSlots_(kBlock), newValues_(kBlock),
      unitsIn_(kBlock * kMaxChannels), unitsOut_(kBlock * kMaxChannels) {}

PixelConverter::~PixelConverter() { cmsDeleteTransform(transform_); }

void PixelConverter::convertPixels(const SDKCMPixelMap& source, const SDKCMPixelMap& destination) {
    const std::size_t count = std::size_t{source.width} * source.rows;
    const unsigned inBytes = source.components == 4 ? 4 : 3;
    const unsigned outBytes = destination.components == 4 ? 4 : 3;
    const unsigned char* in = source.data;
    unsigned char* out = destination.data;
    run(count, mustRunBackwards(in, count * inBytes, out, count * outBytes),
        [=](std::size_t i) { return readPixel(in + i * inBytes, inBytes); },
        [=](std::size_t i, std::uint32_t value) { writePixel(out + i * outBytes, outBytes, value); });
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
        memo_.makeRoom(n);

        std::size_t fresh = 0;
        std::uint32_t lastKey = 0, lastSlot = 0;
        bool haveLast = false;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t key = readKey(first + i);
            if (!haveLast || key != lastKey) {
                bool inserted;
                lastSlot = memo_.findOrInsert(key, inserted);
                lastKey = key;
                haveLast = true;
                if (inserted) {
                    newKeys_[fresh] = key;
                    newSlots_[fresh] = lastSlot;
                    ++fresh;
                }
            }
            slots_[i] = lastSlot;
        }

        if (fresh) {
            evaluate(fresh);
            for (std::size_t j = 0; j < fresh; ++j) memo_.value(newSlots_[j]) = newValues_[j];
        }
        for (std::size_t i = 0; i < n; ++i) writeValue(first + i, memo_.value(slots_[i]));
    }
}

void PixelConverter::evaluate(std::size_t count) {
    float* in = unitsIn_.data();
    for (std::size_t i = 0; i < count; ++i)
        for (unsigned c = 0; c < inChannels_; ++c)
            *in++ = inEncoding_.toUnits(c, byteToChannel(byteOf(newKeys_[i], c)));

    cmsDoTransform(transform_, unitsIn_.data(), unitsOut_.data(), static_cast<cmsUInt32Number>(count));

    const float* out = unitsOut_.data();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t key = newKeys_[i];
        std::uint32_t value = 0;
        for (unsigned c = 0; c < kMaxChannels; ++c) {
            // Channels the transform does not produce keep the input's value.
            const std::uint8_t byte =
                c < outChannels_ ? channelToByte(outEncoding_.fromUnits(c, out[c])) : byteOf(key, c);
            value |= std::uint32_t{byte} << (8 * c);
        }
        out += outChannels_;
        newValues_[i] = value;
    }
}

} // namespace colorxform
