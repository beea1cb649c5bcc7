// The rows of the library's result-code list, as data the tests can walk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace results_test {

enum class Kind { Code, Family, Member, Internal };

struct Row {
    Kind kind;
    unsigned first, last;
    std::string name; // empty for internal rows
};

inline const std::vector<Row>& resultTable() {
    static const std::vector<Row> rows = {
#define RESULT_CODE(code, name, meaning) {Kind::Code, code, code, #name},
#define RESULT_FAMILY(first, last, name, meaning) {Kind::Family, first, last, #name},
#define RESULT_MEMBER(code, name) {Kind::Member, code, code, #name},
#define RESULT_INTERNAL(first, last, meaning) {Kind::Internal, first, last, ""},
#include "zelusb/result_codes.def"
    };
    return rows;
}

inline bool inRow(const Row& row, unsigned code) { return code >= row.first && code <= row.last; }

// A code a caller may receive: one with a name of its own or of its family.
inline bool reported(unsigned code) {
    for (const Row& row : resultTable())
        if ((row.kind == Kind::Code || row.kind == Kind::Family) && inRow(row, code)) return true;
    return false;
}

// Any code of the list, also those that never leave the library.
inline bool listed(unsigned code) {
    for (const Row& row : resultTable())
        if (inRow(row, code)) return true;
    return false;
}

} // namespace results_test
