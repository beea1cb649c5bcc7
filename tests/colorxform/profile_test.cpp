// Opening profiles, reading their headers, and surviving damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "colorxform.h"
#include "support/temp_dir.h"
#include "test_profiles.h"

namespace colorxform::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as bytes; a missing file gives an empty vector.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string writeFile(const zel::test::TempDir& dir, const std::string& name, const Bytes& bytes) {
    const std::string path = (dir / name).string();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::uint32_t bigEndian32(const Bytes& b, std::size_t at) {
    // Assembles four bytes, most significant first; the caller must keep at + 3 inside b.
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// A sentinel address that is never dereferenced, only compared, to show a failed open left the
// handle alone.
SDKCMProfile* const kUntouched = reinterpret_cast<SDKCMProfile*>(0x1234);

TEST(OpenProfile, RefusesWhatIsNotAReadableProfileAndKeepsTheHandle) {
    zel::test::TempDir dir;
    Bytes text(300, 'x');
    const std::vector<std::string> paths = {
        (dir / "missing.icc").string(),
        writeFile(dir, "text.icc", text),
        writeFile(dir, "zeros.icc", Bytes(4096, 0)),
        writeFile(dir, "empty.icc", {}),
        dir.path().string(),  // a directory
    };
    for (const std::string& path : paths) {
        // The handle is preset to the sentinel, and every failed open must leave it unchanged.
        SDKCMProfile handle = reinterpret_cast<void*>(kUntouched);
        EXPECT_EQ(-1, SDKCMOpenProfile(path.c_str(), &handle)) << path;
        EXPECT_EQ(reinterpret_cast<void*>(kUntouched), handle) << path;
    }
    SDKCMProfile handle = nullptr;
    // A null path, and a null place for the handle, are each refused with -1.
    EXPECT_EQ(-1, SDKCMOpenProfile(nullptr, &handle));
    requireProfile(kSrgb);
    EXPECT_EQ(-1, SDKCMOpenProfile(kSrgb, nullptr));
}

struct HeaderCase {
    const char* path;
    std::uint32_t colourSpace;
    friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.path; }
};

class ProfileHeader : public ::testing::TestWithParam<HeaderCase> {};

// The header in host order: bytes 16..19 read as the colour-space signature.
TEST_P(ProfileHeader, HoldsTheFileHeaderInHostOrder) {
    const HeaderCase& c = GetParam();
    SDKCMProfile profile = openProfile(c.path);
    // Four bytes beyond the header size, all set to 0xCC, reveal any write past the header.
    unsigned char buffer[SDKCM_PROFILE_HEADER_SIZE + 4];
    std::memset(buffer, 0xCC, sizeof buffer);
    SDKCMGetProfileHeader(&profile, buffer);

    std::uint32_t colourSpace;
    // Bytes 16 to 19 are read as a native integer, so matching the expected signature shows the
    // header was converted to host order.
    std::memcpy(&colourSpace, buffer + 16, 4);
    EXPECT_EQ(c.colourSpace, colourSpace);

    const Bytes file = readFile(c.path);
    SDKCMProfileHeader header;
    // The buffer is reinterpreted as the header struct, and its fields are compared with the
    // file's own bytes read big-endian.
    std::memcpy(&header, buffer, sizeof header);
    EXPECT_EQ(bigEndian32(file, 0), header.size);
    EXPECT_EQ(bigEndian32(file, 8), header.version);
    EXPECT_EQ(bigEndian32(file, 12), header.device_class);
    EXPECT_EQ(bigEndian32(file, 20), header.pcs);
    EXPECT_EQ(0x61637370u, header.magic);
    EXPECT_EQ(std::uint16_t(file[24] << 8 | file[25]), header.date[0]);
    EXPECT_EQ(static_cast<std::int32_t>(bigEndian32(file, 72)), header.illuminant[1]);
    EXPECT_EQ(0, std::memcmp(file.data() + 84, header.profile_id, 16));
    EXPECT_EQ(0xCC, buffer[SDKCM_PROFILE_HEADER_SIZE]) << "wrote past 128 bytes";
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileHeader,
                         ::testing::Values(HeaderCase{kSrgb, 0x52474220u}, HeaderCase{kAdobeRgb, 0x52474220u},
                                           HeaderCase{kCmykLut, 0x434D594Bu}));

// An unknown handle and a null handle must each leave the buffer untouched, and a null buffer must
// not crash.
TEST(ProfileHeader, UnknownHandleWritesNothing) {
    unsigned char buffer[SDKCM_PROFILE_HEADER_SIZE];
    std::memset(buffer, 0xCC, sizeof buffer);
    SDKCMProfile never = reinterpret_cast<void*>(0x777);
    SDKCMGetProfileHeader(&never, buffer);
    SDKCMGetProfileHeader(nullptr, buffer);
    EXPECT_EQ(static_cast<long>(sizeof buffer), std::count(buffer, buffer + sizeof buffer, 0xCC));
    SDKCMProfile profile = openProfile(kSrgb);
    SDKCMGetProfileHeader(&profile, nullptr);
}

// Builds, converts and disposes with the damaged profile on either side;
// only the statuses of the library may come back.
void exercise(const std::string& damaged, const std::string& healthy) {
    SDKCMProfile handle = nullptr;
    // -1 means the damaged file was refused, which is a valid outcome; nothing more is tried then.
    const int opened = SDKCMOpenProfile(damaged.c_str(), &handle);
    ASSERT_TRUE(opened == 0 || opened == -1);
    if (opened != 0) return;
    unsigned char header[SDKCM_PROFILE_HEADER_SIZE];
    SDKCMGetProfileHeader(&handle, header);
    for (bool asSource : {true, false}) {
        // The handle is copied, so the world building below cannot change the handle that is
        // reopened later.
        SDKCMProfile damagedHandle = handle;
        SDKCMProfile other = openProfile(healthy);
        if (asSource)
            SDKCMCreateColorWorld(0, &damagedHandle, 0, &other, nullptr);
        else
            SDKCMCreateColorWorld(0, &other, 0, &damagedHandle, nullptr);
        std::vector<std::uint8_t> pixels = {0, 0, 0, 255, 255, 255, 12, 200, 99, 1, 2, 3, 250, 6, 7, 8};
        // Sixteen bytes: a 2 by 2 map of four-component pixels.
        SDKCMPixelMap map{2, 2, 4, 0, pixels.data()};
        const int status = SDKCMMatchPixelMap(1, &map, &map);
        // Any value from SDKCM_TRANSFORM_FAILED up to 0 is one of the library's statuses; anything
        // else fails the test.
        EXPECT_TRUE(status >= SDKCM_TRANSFORM_FAILED && status <= 0) << status;
        SDKCMGetNumsOfInPixComp(1);
        SDKCMGetNumsOfOutPixComp(1);
        SDKCMDisposeColorWorld(1);  // closes the damaged profile too
        // Disposing closed the damaged profile, so it is reopened for its destination round; if
        // the reopen is refused, that round is skipped.
        if (asSource && SDKCMOpenProfile(damaged.c_str(), &handle) != 0) return;
    }
}

struct DamageCase {
    const char* name;
    const char* profile;
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedProfile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedProfile, TruncatedFilesNeverCrash) {
    const Bytes file = readFile(GetParam().profile);
    ASSERT_GT(file.size(), 1000u);
    zel::test::TempDir dir;
    // The cuts fall around the end of the 128-byte header and the 4-byte tag count, then at each
    // sixteenth of the file, and finally one byte short of it.
    std::vector<std::size_t> lengths = {0, 1, 127, 128, 129, 132, 140, 200, 400};
    for (std::size_t i = 1; i < 16; ++i) lengths.push_back(file.size() * i / 16);
    lengths.push_back(file.size() - 1);
    for (std::size_t length : lengths) {
        SCOPED_TRACE(length);
        const std::string path = writeFile(dir, "cut.icc", Bytes(file.begin(), file.begin() + length));
        ASSERT_NO_FATAL_FAILURE(exercise(path, kSrgb));
        SDKCMProfile handle = nullptr;
        // Every cut is refused, even one missing just the final byte.
        EXPECT_EQ(-1, SDKCMOpenProfile(path.c_str(), &handle)) << "a profile cut short must be refused";
    }
}

TEST_P(DamagedProfile, CorruptFilesNeverCrash) {
    const Bytes file = readFile(GetParam().profile);
    // Bytes 128 to 131 hold the tag count, and a 12-byte entry for each tag follows.
    const std::uint32_t tagCount = bigEndian32(file, 128);
    zel::test::TempDir dir;
    std::mt19937 random(7);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        Bytes damaged = file;
        if (round < 50) {
            // Tag directory: offsets, sizes and the count.
            const std::size_t at = 128 + random() % (4 + 12 * tagCount);
            damaged[at] = static_cast<std::uint8_t>(random());
        } else if (round < 60) {
            // Picks one entry, skips its 4-byte signature, then sets either its offset or its size
            // to 0xFFFFFFFF.
            const std::size_t at = 128 + 4 + 12 * (random() % tagCount) + 4 + 4 * (random() % 2);
            for (int b = 0; b < 4; ++b) damaged[at + b] = 0xFF;
        } else {
            // Tag contents: a burst of random bytes.
            const std::size_t at = 132 + 12 * tagCount + random() % (file.size() - 140 - 12 * tagCount);
            for (std::size_t b = 0; b < 8 && at + b < damaged.size(); ++b)
                damaged[at + b] = static_cast<std::uint8_t>(random());
        }
        ASSERT_NO_FATAL_FAILURE(exercise(writeFile(dir, "bad.icc", damaged), kSrgb));
    }
}

void putBigEndian32(Bytes& b, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Header fields holding values no signature has (above every one, with the
// top bit set, zero) are read as plain numbers: a world with such a profile
// is refused for its colour space, never evaluated.
TEST(ProfileHeader, SignaturesNoSpaceHasAreRefusedByTheWorld) {
    const Bytes file = readFile(kSrgb);
    zel::test::TempDir dir;
    for (const std::uint32_t value : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0u}) {
        SCOPED_TRACE(value);
        Bytes odd = file;
        putBigEndian32(odd, 16, value);  // the colour space
        SDKCMProfile handle = nullptr;
        ASSERT_EQ(0, SDKCMOpenProfile(writeFile(dir, "space.icc", odd).c_str(), &handle));
        SDKCMProfileHeader header{};
        SDKCMGetProfileHeader(&handle, &header);
        EXPECT_EQ(value, header.colour_space);
        SDKCMProfile other = openProfile(kSrgb);
        SDKCMCreateColorWorld(0, &handle, 0, &other, nullptr);
        // A colour space that nothing handles leaves world 1 unbuilt, so its component count stays
        // at 0.
        EXPECT_EQ(0, SDKCMGetNumsOfInPixComp(1));
        std::uint8_t pixel[3] = {1, 2, 3};
        SDKCMPixelMap map{1, 1, 3, 0, pixel};
        // With no world built, matching reports the source as failed.
        EXPECT_EQ(SDKCM_SOURCE_FAILED, SDKCMMatchPixelMap(1, &map, &map));
        SDKCMDisposeColorWorld(1);
        for (const std::size_t at : {std::size_t{12}, std::size_t{20}}) {  // device class, connection space
            Bytes changed = file;
            putBigEndian32(changed, at, value);
            // The device class and the connection space get the same values; for these, only the
            // absence of crashes and stray statuses is checked.
            ASSERT_NO_FATAL_FAILURE(exercise(writeFile(dir, "field.icc", changed), kSrgb));
        }
    }
}

struct Tag {
    std::uint32_t signature;
    std::uint32_t offset;
    std::uint32_t size;
};

// Each 12-byte entry from byte 132 holds a signature, an offset and a size, all big-endian.
std::vector<Tag> tagsOf(const Bytes& file) {
    std::vector<Tag> tags;
    for (std::uint32_t t = 0; t < bigEndian32(file, 128); ++t) {
        const std::size_t at = 132 + 12 * t;
        tags.push_back({bigEndian32(file, at), bigEndian32(file, at + 4), bigEndian32(file, at + 8)});
    }
    return tags;
}

int openResult(const std::string& path) {
    SDKCMProfile handle = nullptr;
    return SDKCMOpenProfile(path.c_str(), &handle);
}

// A file cut short whose header claims only what is left: the tags past the
// cut are refused, not silently dropped.
TEST_P(DamagedProfile, TagsPastTheEndOfTheFileAreRefused) {
    const Bytes file = readFile(GetParam().profile);
    zel::test::TempDir dir;
    ASSERT_EQ(0, openResult(GetParam().profile));
    for (const Tag& tag : tagsOf(file)) {
        SCOPED_TRACE(tag.signature);
        // The file ends one byte before this tag does, and its size field is rewritten to the new
        // length. A size mismatch therefore cannot be the reason for refusal; only the cut tag
        // can.
        Bytes cut(file.begin(), file.begin() + tag.offset + tag.size - 1);
        putBigEndian32(cut, 0, static_cast<std::uint32_t>(cut.size()));
        EXPECT_EQ(-1, openResult(writeFile(dir, "cut.icc", cut)));
    }
}

// Every tag is read at open: a tag of a type LittleCMS does not know for it
// (a corrupt table type) is refused there, not when a colour world needs it.
TEST_P(DamagedProfile, CorruptTagTypesAreRefused) {
    const Bytes file = readFile(GetParam().profile);
    zel::test::TempDir dir;
    for (const Tag& tag : tagsOf(file)) {
        SCOPED_TRACE(tag.signature);
        Bytes damaged = file;
        // A tag's first four bytes name its type, so overwriting them gives a type that LittleCMS
        // does not know.
        std::memcpy(damaged.data() + tag.offset, "zzzz", 4);
        EXPECT_EQ(-1, openResult(writeFile(dir, "type.icc", damaged)));
    }
}

// One matrix-shaper profile and one table-based CMYK profile cover both ways a profile can carry
// its conversion.
INSTANTIATE_TEST_SUITE_P(Profiles, DamagedProfile,
                         ::testing::Values(DamageCase{"MatrixShaper", kSrgb}, DamageCase{"CmykLut", kCmykLut}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace colorxform::test
