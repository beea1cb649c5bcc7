/*
 * Checks the print settings before anything is printed. When a source ICC profile is given, both
 * it and the destination profile must be readable RGB profiles. Sharpening is either a named
 * preset or a file of nine numbers. checkPrintSettings drives the other helpers and returns the
 * filter with on left false when no sharpening is asked for. libraryGamma turns a gamma times 100
 * into the library's rounded value.
 */
#include "tools/zelprint/print_settings.h"

#include <lcms2.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "tools/zelprint/printer_connection.h"

namespace zelprint {

namespace {

bool isNumberByte(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

// An optional sign, then the digits up to the first other byte; wraps at 32
// bits as the library does.
int valueOf(const std::string& token) {
    // Callers pass a non-empty token of sign and digit bytes: "1-2" gives 1, "-3" gives -3.
    std::size_t i = 0;
    const bool negative = token[0] == '-';
    if (token[0] == '+' || token[0] == '-') ++i;
    std::uint32_t v = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) v = v * 10u + static_cast<std::uint32_t>(token[i] - '0');
    return static_cast<int>(negative ? 0u - v : v);
}

// "RGB", "CMYK", "GRAY": the four characters of an ICC colour space signature.
std::string spaceName(cmsColorSpaceSignature space) {
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<std::uint32_t>(space) >> shift) & 0xFF);
        if (c != ' ' && c != '\0') name += c;
    }
    return name;
}

void checkRgbProfile(const std::string& path) {
    // Opening the file first keeps a file that cannot be read apart from one that is not a
    // profile.
    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
        std::fclose(f);
    else
        throw Failure("cannot read the profile " + path);
    cmsSetLogErrorHandler(nullptr);
    // The deleter closes the profile on every way out, the throw below included.
    std::unique_ptr<void, cmsBool (*)(cmsHPROFILE)> profile(cmsOpenProfileFromFile(path.c_str(), "r"),
                                                            &cmsCloseProfile);
    if (!profile) throw Failure(path + ": not an ICC profile");
    const cmsColorSpaceSignature space = cmsGetColorSpace(profile.get());
    if (space != cmsSigRgbData) throw Failure(path + ": must be an RGB profile (it is " + spaceName(space) + ")");
}

} // namespace

bool sharpenPreset(const std::string& name, int filter[9]) {
    static const struct {
        const char* name;
        int k[9];
    } kPresets[] = {
        {"soft", {0, -5, 0, -5, 120, -5, 0, -5, 0}},
        {"normal", {0, -10, 0, -10, 140, -10, 0, -10, 0}},
        {"strong", {-10, -10, -10, -10, 180, -10, -10, -10, -10}},
    };
    for (const auto& preset : kPresets)
        if (name == preset.name) {
            std::memcpy(filter, preset.k, sizeof preset.k);
            return true;
        }
    return false;
}

std::array<int, 9> readSharpenFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure("cannot read the sharpening filter (or preset: soft, normal, strong) " + path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Everything from the first 0xFF byte on is ignored.
    text.resize(std::min(text.size(), text.find('\xFF')));
    std::array<int, 9> k{};
    std::size_t found = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (!isNumberByte(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && end - at < 255 && isNumberByte(text[end])) ++end;
        if (found < k.size()) k[found] = valueOf(text.substr(at, end - at));
        ++found;
        at = end;
    }
    if (found < k.size())
        throw Failure("sharpening filter " + path + ": " + std::to_string(found) + (found == 1 ? " number" : " numbers") +
                      ", a filter needs 9");
    return k;
}

unsigned short libraryGamma(unsigned gammaX100) {
    // 10000 / gammaX100 rounded to nearest: 220 gives 10110 / 220 = 45; gammaX100 must not be
    // zero.
    return static_cast<unsigned short>((10000 + gammaX100 / 2) / gammaX100);
}

SharpenFilter checkPrintSettings(const Options& options) {
    if (!options.iccSource.empty()) {
        checkRgbProfile(options.iccSource);
        checkRgbProfile(options.iccDestination);
    }
    SharpenFilter filter;
    if (options.sharpen.empty()) return filter;
    filter.on = true;
    // A preset name wins over a file of the same name.
    if (!sharpenPreset(options.sharpen, filter.k.data())) filter.k = readSharpenFile(options.sharpen);
    return filter;
}

} // namespace zelprint
