// The result codes of libzelusb.so with their names and meanings, from the
// library's list of codes (zelusb/result_codes.def). Single codes come first;
// a code that belongs to a family (busy states, passing states, printer error
// conditions, printer error categories) and has no row of its own takes the
// family's row.
#include "zelresult.h"

#include <cstdio>

namespace {

struct Row {
    unsigned short first;
    unsigned short last;
    const char* name;
    const char* meaning;
};

// Exact codes, looked up before the families below.
constexpr Row kCodes[] = {
#define RESULT_CODE(code, name, meaning) {code, code, #name, meaning},
#include "zelusb/result_codes.def"
};

// Families; the gaps between their runs are codes the library never reports.
constexpr Row kFamilies[] = {
#define RESULT_FAMILY(first, last, name, meaning) {first, last, #name, meaning},
#include "zelusb/result_codes.def"
};

constexpr Row kUnknown = {0, 0, "ZELUSB_UNKNOWN", "unknown result code"};

const Row& rowOf(unsigned short code) {
    for (const Row& row : kCodes)
        if (row.first == code) return row;
    for (const Row& row : kFamilies)
        if (code >= row.first && code <= row.last) return row;
    return kUnknown;
}

// "category 1 detail 123, or category 2 detail 23": every category of 1 to 4
// whose base (4000, 4100, 4200, 4300) leaves a detail byte for the code.
int describeCategories(unsigned short code, const Row& row, char* buffer, std::size_t size) {
    char text[160];
    int used = std::snprintf(text, sizeof text, "%s", "printer error of");
    const char* joiner = " ";
    for (int category = 1; category <= 4; ++category) {
        const int detail = code - (4000 + 100 * (category - 1));
        if (detail < 0 || detail > 255) continue;
        used += std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used), "%scategory %d detail %d",
                              joiner, category, detail);
        joiner = ", or ";
    }
    if (code == 4051) std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used), "%s",
                                    ", or an error answer of class 0xFD");
    return std::snprintf(buffer, size, "%u %s: %s", code, row.name, text);
}

} // namespace

extern "C" {

ZELRESULT_API const char* zelresult_name(unsigned short code) { return rowOf(code).name; }

ZELRESULT_API const char* zelresult_meaning(unsigned short code) { return rowOf(code).meaning; }

ZELRESULT_API int zelresult_describe(unsigned short code, char* buffer, std::size_t size) {
    const Row& row = rowOf(code);
    if (code >= 4000 && code <= 4555) return describeCategories(code, row, buffer, size);
    if (row.first != row.last && code >= 3000 && code <= 3255)
        return std::snprintf(buffer, size, "%u %s: %s, detail %d", code, row.name, row.meaning, code - 3000);
    return std::snprintf(buffer, size, "%u %s: %s", code, row.name, row.meaning);
}

} // extern "C"
