#include "zelusb/pipeline/mtf_kernel.h"

#include <cstdio>
#include <memory>
#include <string>

namespace zel {

void MtfKernel::set(const std::int32_t* coefficients) {
    k_ = kIdentity;
    enabled_ = false;
    mask_ = 0;
    if (!coefficients) return;
    for (int j = 0; j < 9; ++j)
        if (coefficients[j] != 0) mask_ |= 1u << j;
    if (mask_ == (1u << 4) && coefficients[4] == 100) return;
    for (std::size_t j = 0; j < 9; ++j) k_[j] = coefficients[j];
    enabled_ = true;
}

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isTokenByte(int c) { return isDigit(c) || c == '+' || c == '-'; }

// Integers of a sharpening file. Bytes come one at a time; a 0xFF byte, a
// read error or the end of the file ends the data for good. Anything but
// digits and signs separates the integers.
class IntegerReader {
public:
    explicit IntegerReader(std::FILE* file) : file_(file) {}

    bool next(std::int32_t& value) {
        int c;
        do {
            if (!nextByte(c)) return false;
        } while (!isTokenByte(c));
        std::string token(1, static_cast<char>(c));
        while (token.size() < 255 && nextByte(c) && isTokenByte(c)) token += static_cast<char>(c);
        value = valueOf(token);
        return true;
    }

private:
    bool nextByte(int& c) {
        if (ended_) return false;
        c = std::fgetc(file_);
        if (c == EOF || c == 0xFF) ended_ = true;
        return !ended_;
    }

    // An optional leading sign, then digits up to the first non-digit; the
    // arithmetic wraps at 32 bits instead of overflowing.
    static std::int32_t valueOf(const std::string& token) {
        std::size_t i = 0;
        bool negative = false;
        if (token[0] == '+' || token[0] == '-') negative = token[i++] == '-';
        std::uint32_t v = 0;
        for (; i < token.size() && isDigit(token[i]); ++i) v = v * 10u + static_cast<std::uint32_t>(token[i] - '0');
        return static_cast<std::int32_t>(negative ? 0u - v : v);
    }

    std::FILE* file_;
    bool ended_ = false;
};

} // namespace

ResultCode readMtfFile(const char* path, std::int32_t out[9]) {
    if (!out) return kResultParameterError;
    if (!path) {
        for (std::size_t j = 0; j < 9; ++j) out[j] = MtfKernel::kIdentity[j];
        return kResultOk;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) return kResultFileError;
    IntegerReader reader(file.get());
    for (int j = 0; j < 9; ++j)
        if (!reader.next(out[j])) return kResultFileError;
    return kResultOk;
}

} // namespace zel
