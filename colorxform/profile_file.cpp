/*
 * Checks an ICC profile file before LittleCMS opens it: measures the file's length, decodes the
 * header, reads the tag count after it and then the directory, and compares each stated size or
 * extent against that length. Each refusal after the file opens goes through refuse, which reports
 * the reason and returns nothing.
 */
#include "colorxform/profile_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "colorxform/profile_header.h"
#include "platform/diagnostics.h"

namespace colorxform {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr std::size_t kTagEntrySize = 12;  // signature, offset, size

// Most significant byte first: bytes 00 00 01 02 give 258.
std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// False when the seek fails or fewer than n bytes arrive, so a file that ends early counts as cut
// short.
bool readAt(std::FILE* file, long offset, unsigned char* out, std::size_t n) {
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(out, 1, n, file) == n;
}

// Refuses a profile file, saying why on the diagnostics channel.
std::nullopt_t refuse(const char* path, const std::string& why) {
    zel::platform::diagnose(zel::platform::DiagnosticsLevel::Errors, "SDKCMOpenProfile", path, why);
    return std::nullopt;
}

constexpr const char* kCutShort = "not an ICC profile: the file ends inside its header or tag directory";

} // namespace

std::optional<SDKCMProfileHeader> readProfileFile(const char* path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    // The system error text is built and reported only when error diagnostics are on; the result
    // is nothing either way.
    if (!file) return zel::platform::diagnosticsOn(zel::platform::DiagnosticsLevel::Errors)
                          ? refuse(path, zel::platform::systemError("fopen", errno))
                          : std::nullopt;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return refuse(path, kCutShort);
    const long length = std::ftell(file.get());
    unsigned char raw[kHeaderSize];
    unsigned char count[4];
    if (length < 0 || !readAt(file.get(), 0, raw, kHeaderSize) || !readAt(file.get(), kHeaderSize, count, 4))
        return refuse(path, kCutShort);
    const auto fileSize = static_cast<std::uint64_t>(length);
    const SDKCMProfileHeader header = decodeProfileHeader(raw);
    if (header.size > fileSize) return refuse(path, "the header states more bytes than the file has");

    const std::uint64_t tags = bigEndian32(count);
    // Checked before allocating, so a large count in a small file is refused without allocating
    // its directory; 10 tags need 128 + 4 + 120 = 252 bytes.
    if (kHeaderSize + 4 + tags * kTagEntrySize > fileSize) return refuse(path, kCutShort);
    std::vector<unsigned char> directory(tags * kTagEntrySize);
    if (!readAt(file.get(), kHeaderSize + 4, directory.data(), directory.size())) return refuse(path, kCutShort);
    for (std::size_t t = 0; t < tags; ++t) {
        const unsigned char* entry = directory.data() + t * kTagEntrySize;
        const std::uint64_t offset = bigEndian32(entry + 4);
        const std::uint64_t size = bigEndian32(entry + 8);
        // Offset and size are widened to 64 bits, so their sum cannot wrap; offset 200 with size
        // 100 in a 256-byte file gives 300 and is refused.
        if (offset + size > fileSize) return refuse(path, "a tag runs past the end of the file");
    }
    return header;
}

} // namespace colorxform
