// The library's result codes come from one list (zelusb/result_codes.def):
// zelusb.h names exactly its codes, zelresult has words for exactly the codes
// a caller may see, the code mappings and the answer decoding give nothing
// else, and no other code is written in the library's sources or in the
// programs that act on its codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "result_table.h"
#include "source_tokens.h"
#include "zelresult.h"
#include "zelusb.h"
#include "zelusb/operations/code_mappings.h"
#include "zelusb/protocol/answer_rules.h"

namespace {

using results_test::Kind;
using results_test::listed;
using results_test::reported;
using results_test::resultTable;
using results_test::Row;

namespace fs = std::filesystem;
const fs::path kSourceDir = ZELUSB_SOURCE_DIR;

#define RESULT_CODE(code, name, meaning) static_assert(name == (code), #name);
#define RESULT_MEMBER(code, name) static_assert(name == (code), #name);
#include "zelusb/result_codes.def"

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// zelusb.h's results section: the enum constants with their values and the
// family tests (function-like macros), comments removed.
struct HeaderResults {
    std::map<std::string, unsigned> constants;
    std::set<std::string> familyTests;
};

HeaderResults headerResults() {
    const std::string header = readFile(kSourceDir / "include" / "zelusb.h");
    const std::size_t start = header.find("results */");
    const std::size_t end = header.find("buffer sizes */");
    EXPECT_NE(start, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    const std::string section =
        std::regex_replace(header.substr(start, end - start), std::regex(R"(/\*[^*]*\*+([^/*][^*]*\*+)*/)"), " ");
    HeaderResults found;
    const std::regex constant(R"(\b(ZELUSB_\w+)\s*=\s*(\d+))");
    for (std::sregex_iterator m(section.begin(), section.end(), constant), e; m != e; ++m)
        found.constants[(*m)[1]] = static_cast<unsigned>(std::stoul((*m)[2]));
    const std::regex familyTest(R"(#\s*define\s+(ZELUSB_\w+)\()");
    for (std::sregex_iterator m(section.begin(), section.end(), familyTest), e; m != e; ++m)
        found.familyTests.insert((*m)[1]);
    return found;
}

TEST(ResultCodes, HeaderNamesExactlyTheCodesOfTheList) {
    const HeaderResults header = headerResults();
    std::map<std::string, unsigned> constants;
    std::set<std::string> families;
    for (const Row& row : resultTable()) {
        if (row.kind == Kind::Code || row.kind == Kind::Member) constants[row.name] = row.first;
        if (row.kind == Kind::Family) families.insert(row.name);
    }
    EXPECT_EQ(header.constants, constants);
    EXPECT_EQ(header.familyTests, families);
}

// Every family test of zelusb.h is true for exactly the codes of the family's
// runs in the list.
TEST(ResultCodes, FamilyTestsOfTheHeaderMatchTheList) {
    struct FamilyTest {
        const char* name;
        bool (*test)(unsigned);
    };
    const FamilyTest tests[] = {
#define RESULT_FAMILY(first, last, name, meaning) {#name, [](unsigned c) { return bool(name(c)); }},
#include "zelusb/result_codes.def"
    };
    for (const FamilyTest& t : tests) {
        SCOPED_TRACE(t.name);
        for (unsigned code = 0; code <= 0xFFFF; ++code) {
            bool inFamily = false;
            for (const Row& row : resultTable())
                if (row.kind == Kind::Family && row.name == t.name && results_test::inRow(row, code)) inFamily = true;
            ASSERT_EQ(t.test(code), inFamily) << code;
        }
    }
}

// zelresult has words for exactly the codes a caller may see, and names each
// by a name that zelusb.h defines.
TEST(ResultCodes, ZelresultDescribesExactlyTheReportedCodes) {
    const HeaderResults header = headerResults();
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const std::string name = zelresult_name(static_cast<unsigned short>(code));
        if (!reported(code)) {
            ASSERT_EQ(name, "ZELUSB_UNKNOWN") << code;
            continue;
        }
        ASSERT_TRUE(header.constants.count(name) || header.familyTests.count(name)) << code << " " << name;
        ASSERT_STRNE(zelresult_meaning(static_cast<unsigned short>(code)), "unknown result code") << code;
    }
}

// The mappings operations apply after an exchange give a caller no code it
// could not see anyway, and the transport and diagnosis mappings fold the
// codes that live only inside the library. (The parameter mapping turns only
// 2601 into 1006 and passes 2602..2605 on, which no transport produces.)
TEST(ResultCodes, MappingsGiveOnlyReportedCodes) {
    for (const Row& row : resultTable())
        for (unsigned code = row.first; code <= row.last; ++code) {
            const auto c = static_cast<std::uint16_t>(code);
            EXPECT_TRUE(reported(zel::transportMapping(c))) << code;
            EXPECT_TRUE(reported(zel::diagnosisMapping(c))) << code;
            if (reported(code)) {
                EXPECT_EQ(zel::parameterMapping(c), code);
            }
        }
}

// The one place that computes codes from printer bytes, walked over every
// input it can see.
TEST(ResultCodes, AnswerDecodingGivesOnlyReportedCodes) {
    namespace answers = zel::answers;
    for (unsigned category = 0; category <= 0xFF; ++category)
        for (unsigned detail = 0; detail <= 0xFF; ++detail) {
            const auto code =
                answers::detailCode(static_cast<std::uint8_t>(category), static_cast<std::uint8_t>(detail));
            ASSERT_TRUE(reported(code)) << category << "/" << detail << " gave " << code;
        }
    std::uint8_t answer[answers::kSecondJobState + 1] = {};
    for (unsigned value = 0; value <= 0xFF; ++value) {
        answer[answers::kErrorClass] = answer[answers::kStatusByte] = static_cast<std::uint8_t>(value);
        answer[answers::kCategory] = 6; // the detail decoder is walked above
        for (auto rules : {answers::errorRules, answers::statusRules, answers::stateRules})
            ASSERT_TRUE(reported(rules(answer, sizeof answer).code)) << value;
        for (unsigned tests = 0; tests < 8; ++tests) {
            answer[answers::kModeByte] = static_cast<std::uint8_t>(tests & 1);
            const auto active = static_cast<std::uint8_t>(tests >> 1 & 1);
            answer[answers::kFirstJobState] = answer[answers::kSecondJobState] = active;
            ASSERT_TRUE(reported(answers::busyAndStandbyTests(answer, sizeof answer, tests & 4).code)) << value;
        }
    }
}

// Numbers in the library's sources that share a hundred with result codes but
// are not codes.
const std::map<std::uint64_t, const char*> kNotResultCodes = {
    {1021, "a table size in the tone adjuster"},
    {1024, "buffer sizes and the tone adjuster's fixed-point one"},
    {1536, "the size of a printer tone curve"},
    {2540, "hundredths of a millimetre in an inch"},
};

bool amongTheCodes(std::uint64_t value) {
    for (const Row& row : resultTable())
        if (row.first != ZELUSB_OK && value / 100 >= row.first / 100 && value / 100 <= row.last / 100) return true;
    return false;
}

// Every integer literal of the library's sources, and of the programs that
// act on its codes, that lies among the result codes (in a hundred that holds
// one) is a code of the list, or a number known not to be a code. A code spelt
// by name is checked by the header test.
TEST(ResultCodes, SourcesWriteNoOtherCode) {
    int files = 0;
    for (const char* dir : {"zelusb", "usbport", "platform", "tools", "fwtool", "printer-app", "examples"})
        for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / dir)) {
            const std::string extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".h" && extension != ".c") continue;
            ++files;
            for (const auto& literal : results_test::integerLiterals(readFile(entry.path())))
                if (amongTheCodes(literal.value) && !listed(static_cast<unsigned>(literal.value)) &&
                    !kNotResultCodes.count(literal.value))
                    ADD_FAILURE() << entry.path().string() << ":" << literal.line << ": " << literal.spelling
                                  << " lies among the result codes but is not one of the list";
        }
    EXPECT_GT(files, 200);
}

TEST(ResultCodes, SourceScanSeesLiteralsAsTheCompilerDoes) {
    const std::string source = "// 2302 in a comment\n"
                               "/* 2302\n */ int a = 2'302; const char* s = \"2302\"; char c = '2';\n"
                               "auto r = R\"x(2302 )\" 2302)x\"; double d = 2302.0 + 1e3 + .5;\n"
                               "unsigned h = 0x8FEu, o = 010, b = 0b11; auto w = u8\"7\"; auto l = 42ull;\n";
    std::vector<std::pair<std::uint64_t, int>> found;
    for (const auto& literal : results_test::integerLiterals(source)) found.emplace_back(literal.value, literal.line);
    const std::vector<std::pair<std::uint64_t, int>> expected = {{2302, 3}, {0x8FE, 5}, {8, 5}, {3, 5}, {42, 5}};
    EXPECT_EQ(found, expected);
}

} // namespace
