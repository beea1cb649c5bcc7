// Build tool: writes the matte pattern resource of libimagefx.so, a fine matte
// texture of 818,400 bytes. The bytes are mostly the levels 0x36, 0x37, 0x48
// and 0x49 in a random-looking order, with about one byte in 64 one level
// further out (0x35 or 0x4A), so the pattern has no visible structure at any
// row width. The sequence is fixed (a seeded generator), so every build
// produces the same file.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t kPatternBytes = 818400;

// splitmix64: a small, well-mixed generator with a fixed seed.
std::uint64_t nextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::vector<unsigned char> mattePattern() {
    static constexpr unsigned char kLevels[4] = {0x36, 0x37, 0x48, 0x49};
    std::vector<unsigned char> pattern(kPatternBytes);
    std::uint64_t state = 0x4d415454455f4341ull;
    for (unsigned char& byte : pattern) {
        const std::uint64_t r = nextRandom(state);
        const unsigned level = r & 3;
        byte = kLevels[level];
        if (((r >> 8) & 63) == 0) byte = level < 2 ? 0x35 : 0x4A;
    }
    return pattern;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const std::vector<unsigned char> pattern = mattePattern();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(pattern.data(), 1, pattern.size(), out) == pattern.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "%s: write failed\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
