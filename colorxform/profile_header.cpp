/*
 * Decodes the header in file order with a cursor that consumes big-endian fields one after
 * another, so the order of the reads decides which bytes each field gets. The static asserts tie
 * the host struct's field offsets to those same byte positions.
 */
#include "colorxform/profile_header.h"

#include <cstddef>
#include <cstring>

namespace colorxform {

// Four 32-bit fields come before colour space, giving 16; after pcs at 20, the six 16-bit date
// values end at 36, where magic starts.
static_assert(offsetof(SDKCMProfileHeader, colour_space) == 16);
static_assert(offsetof(SDKCMProfileHeader, date) == 24);
static_assert(offsetof(SDKCMProfileHeader, magic) == 36);
static_assert(offsetof(SDKCMProfileHeader, attributes) == 56);
static_assert(offsetof(SDKCMProfileHeader, rendering_intent) == 64);
static_assert(offsetof(SDKCMProfileHeader, illuminant) == 68);
static_assert(offsetof(SDKCMProfileHeader, creator) == 80);
static_assert(offsetof(SDKCMProfileHeader, profile_id) == 84);
static_assert(offsetof(SDKCMProfileHeader, reserved) == 100);

namespace {

// Does no bounds check: the caller must supply as many bytes as it reads.
class BigEndianReader {
public:
    explicit BigEndianReader(const unsigned char* bytes) : p_(bytes) {}
    std::uint64_t read(unsigned size) {
        std::uint64_t v = 0;
        // Most significant byte first: bytes 01 02 give 0x0102.
        for (unsigned i = 0; i < size; ++i) v = (v << 8) | *p_++;
        return v;
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(read(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(read(4)); }
    // Reinterprets the 32-bit pattern, so bytes FF FF FF FF give -1.
    std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64() { return read(8); }
    void copy(std::uint8_t* out, std::size_t n) {
        std::memcpy(out, p_, n);
        p_ += n;
    }

private:
    const unsigned char* p_;
};

} // namespace

SDKCMProfileHeader decodeProfileHeader(const unsigned char (&raw)[kHeaderSize]) {
    BigEndianReader in(raw);
    SDKCMProfileHeader h{};
    h.size = in.u32();
    h.cmm = in.u32();
    h.version = in.u32();
    h.device_class = in.u32();
    h.colour_space = in.u32();
    h.pcs = in.u32();
    for (std::uint16_t& d : h.date) d = in.u16();
    h.magic = in.u32();
    h.platform = in.u32();
    h.flags = in.u32();
    h.manufacturer = in.u32();
    h.model = in.u32();
    h.attributes = in.u64();
    h.rendering_intent = in.u32();
    for (std::int32_t& v : h.illuminant) v = in.s32();
    h.creator = in.u32();
    in.copy(h.profile_id, sizeof h.profile_id);
    in.copy(h.reserved, sizeof h.reserved);
    return h;
}

} // namespace colorxform
