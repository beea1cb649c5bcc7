#include "zelusb/firmware/srecord_scanner.h"

#include <array>

namespace zel {
namespace {

constexpr std::uint16_t kOk = 0;
constexpr std::uint16_t kDataEnded = 1005;
constexpr std::uint16_t kSyntax = 3001;
constexpr std::uint16_t kChecksum = 3002;
constexpr std::uint16_t kAddress = 3003;

// Hex digit values; any other character counts as 0 and shows up later as a
// checksum mismatch.
constexpr std::array<std::uint8_t, 256> kHexValue = [] {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t c = '0'; c <= '9'; ++c) t[c] = static_cast<std::uint8_t>(c - '0');
    for (std::size_t c = 'A'; c <= 'F'; ++c) t[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    for (std::size_t c = 'a'; c <= 'f'; ++c) t[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    return t;
}();

inline std::uint8_t hexByte(const unsigned char* p) {
    return static_cast<std::uint8_t>(kHexValue[p[0]] << 4 | kHexValue[p[1]]);
}

struct RecordKind {
    int addressBytes;
    bool data;         // S1, S2, S3
    bool termination;  // S7, S8, S9: the count text must be exactly countText
    char countText[3];
};

// Record types by their type character; S5 is handled apart.
const RecordKind* kindOf(unsigned char type) {
    static constexpr RecordKind kS0{2, false, false, ""}, kS1{2, true, false, ""}, kS2{3, true, false, ""},
        kS3{4, true, false, ""}, kS7{4, false, true, "05"}, kS8{3, false, true, "04"},
        kS9{2, false, true, "03"};
    switch (type) {
    case '0': return &kS0;
    case '1': return &kS1;
    case '2': return &kS2;
    case '3': return &kS3;
    case '7': return &kS7;
    case '8': return &kS8;
    case '9': return &kS9;
    default: return nullptr;
    }
}

// Stores or measures the data bytes of one S1/S2/S3 record and returns their
// contribution to the checksum.
std::uint16_t placeData(MotImage& image, std::uint32_t address, const unsigned char* digits, unsigned count,
                        unsigned& sum) {
    // A record without data bytes places nothing and leaves the range alone
    // (its last byte would be the address before its start).
    if (count == 0) return kOk;
    const std::uint64_t last = std::uint64_t{address} + count - 1;
    // Data that would run past the last 32-bit address cannot be placed.
    if (last > 0xFFFFFFFFu) return kAddress;
    if (address < image.lowestAddress) image.lowestAddress = address;
    if (last > image.highestAddress) image.highestAddress = static_cast<std::uint32_t>(last);
    image.sawDataRecord = true;
    if (image.scanOnly) {
        for (unsigned i = 0; i < count; ++i) sum += hexByte(digits + 2 * i);
        return kOk;
    }
    // The whole record must lie inside the image, not only its start: a file
    // that changed since the scan pass must not write past the image.
    if (address < image.lowAddress || address > image.highAddress || last > image.highAddress)
        return kAddress;
    std::uint8_t* out = image.image + (address - image.lowAddress);
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t b = hexByte(digits + 2 * i);
        out[i] = b;
        sum += b;
    }
    return kOk;
}

// Parses the record after "S<type>". Returns its result code. A type that
// is not accepted is a syntax error at once, before anything more is read,
// so it is one wherever the file ends.
std::uint16_t parseRecord(BlockReader& reader, unsigned char type, MotImage& image) {
    const RecordKind* kind = kindOf(type);
    if (!kind && type != '5') return kSyntax;
    const unsigned char* countText = reader.take(2);
    if (!countText) return kDataEnded;
    const unsigned count = hexByte(countText);
    if (!kind) {
        // S5: passed over uninterpreted, count characters, no checksum.
        return reader.take(count) ? kOk : kDataEnded;
    }
    if (kind->termination) {
        if (countText[0] != static_cast<unsigned char>(kind->countText[0]) ||
            countText[1] != static_cast<unsigned char>(kind->countText[1]))
            return kSyntax;
    } else if (count < static_cast<unsigned>(kind->addressBytes) + 1) {
        return kSyntax;
    }
    // Address, data and checksum: count bytes as hex digit pairs.
    const unsigned char* body = reader.take(2 * std::size_t{count});
    if (!body) return kDataEnded;
    unsigned sum = count;
    std::uint32_t address = 0;
    for (int i = 0; i < kind->addressBytes; ++i) {
        const std::uint8_t b = hexByte(body + 2 * i);
        address = address << 8 | b;
        sum += b;
    }
    const unsigned dataCount = count - static_cast<unsigned>(kind->addressBytes) - 1;
    const unsigned char* data = body + 2 * kind->addressBytes;
    if (kind->data) {
        if (std::uint16_t r = placeData(image, address, data, dataCount, sum)) return r;
    } else {
        for (unsigned i = 0; i < dataCount; ++i) sum += hexByte(data + 2 * i);
    }
    const std::uint8_t checksum = hexByte(data + 2 * dataCount);
    return static_cast<std::uint8_t>(~sum) == checksum ? kOk : kChecksum;
}

} // namespace

std::uint16_t scanSRecords(BlockReader& reader, MotImage& image) {
    bool sawRecord = false;
    while (reader.delivered() < reader.fileSize()) {
        // Anything but an upper-case 'S' between records is passed over.
        if (!reader.skipPast('S')) break;
        const unsigned char* type = reader.take(1);
        if (!type) return kDataEnded;
        if (std::uint16_t r = parseRecord(reader, *type, image)) return r;
        sawRecord = true;
    }
    return sawRecord ? kOk : kSyntax;
}

} // namespace zel
