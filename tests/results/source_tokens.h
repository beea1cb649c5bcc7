// The integer literals of a C or C++ source, found the way the compiler sees
// them: comments, string and character literals (raw strings too) are skipped,
// digit separators and suffixes are understood, floating literals are not
// integers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace results_test {

struct IntegerLiteral {
    std::uint64_t value;
    int line;
    std::string spelling;
};

std::vector<IntegerLiteral> integerLiterals(const std::string& source);

} // namespace results_test
