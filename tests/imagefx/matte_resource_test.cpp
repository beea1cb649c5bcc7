// The matte pattern resource: found by type and name, 818,400 read-only
// bytes of a fine texture of mostly four levels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "imagefx/overcoat.h"

namespace {

using zel::imagefx::findResource;

// The pattern is found under this type and name, and its size is exactly 818,400 bytes.
TEST(MatteResource, FoundByTypeAndName) {
    const auto pattern = findResource("MATTE_IMAGE", "MATTE_IMAGE_CARD");
    EXPECT_EQ(pattern.size(), 818400u);
}

// A match needs both the type and the name: the right type with another name, another type with
// the right name, and two empty strings each give an empty result.
TEST(MatteResource, OtherTypesAndNamesAreNotFound) {
    EXPECT_TRUE(findResource("MATTE_IMAGE", "MATTE_IMAGE_PHOTO").empty());
    EXPECT_TRUE(findResource("IMAGE", "MATTE_IMAGE_CARD").empty());
    EXPECT_TRUE(findResource("", "").empty());
}

TEST(MatteResource, MostlyTheFourMatteLevelsWellMixed) {
    const auto pattern = findResource("MATTE_IMAGE", "MATTE_IMAGE_CARD");
    std::array<std::size_t, 256> count{};
    // Each byte is read as an unsigned 8-bit value, so it indexes the 256-entry histogram
    // directly.
    for (std::uint8_t v : pattern) ++count[v];
    for (int v = 0; v < 256; ++v) {
        if (v < 0x35 || v > 0x4A) {
            EXPECT_EQ(count[v], 0u) << "level " << v;
        }
    }
    // Each of these four levels must hold between a fifth and a third of the bytes: for 818,400
    // bytes, more than 163,680 and fewer than 272,800.
    for (int v : {0x36, 0x37, 0x48, 0x49}) {
        EXPECT_GT(count[v], pattern.size() / 5) << "level " << v;
        EXPECT_LT(count[v], pattern.size() / 3) << "level " << v;
    }
    // Neighbouring bytes differ often: a fine texture, not bands.
    std::size_t changes = 0;
    // The comparison adds 1 for each position whose byte differs from the byte before it.
    for (std::size_t i = 1; i < pattern.size(); ++i) changes += pattern[i] != pattern[i - 1];
    EXPECT_GT(changes, pattern.size() / 2);
}

TEST(MatteResource, LiesInReadOnlyMemory) {
    const auto address = reinterpret_cast<std::uintptr_t>(findResource("MATTE_IMAGE", "MATTE_IMAGE_CARD").data());
    std::ifstream maps("/proc/self/maps");
    std::string line;
    bool found = false;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::string permissions;
        // A maps line begins with "from-to perms", both addresses in hex; the dash is read into
        // its own char so that the two addresses parse separately.
        fields >> std::hex >> from >> dash >> to >> permissions;
        if (address >= from && address < to) {
            found = true;
            // The second permission character is 'w' for a writable mapping, so '-' means the
            // pattern lies in memory that cannot be written.
            EXPECT_EQ(permissions[1], '-') << line;
        }
    }
    // This fails the test if no listed mapping contains the address; without it, such a test would
    // pass with no check at all.
    EXPECT_TRUE(found);
}

} // namespace
