// Lookup rules of INI settings.
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "support/temp_dir.h"

#include <fstream>

namespace zel::platform {
namespace {

// The text mixes CRLF and LF endings and has a key before any section and a line without '='.
// Values carry trailing letters, a sign, only letters, or surrounding spaces, and one exceeds 32
// bits. There is also a padded section name and a second section spelled main in another case, so
// each case below reads one of these lines.
const char* const kText =
    "; a comment\r\n"
    "KEY=before any section\n"
    "[Main]\r\n"
    "  FilePath =  main.bin  \r\n"
    "RESET=1\n"
    "Empty=\n"
    "no equals sign\n"
    "Count=12abc\n"
    "Negative=-40000\n"
    "Plus=+7\n"
    "Letters=abc\n"
    "Spaced = 42 \n"
    "Huge=4294967297\n"
    "[ Time ]\n"
    "WAIT=2500\n"
    "[main]\n"
    "FILEPATH=second section of the same name\n"
    "OTHER=x\n";

TEST(IniFileTest, StringLookups) {
    const IniFile ini = IniFile::parse(kText);
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"MAIN", "FILEPATH", "main.bin"},        // case-insensitive names, trimmed value
        {"main", "filepath", "main.bin"},        // the first section of a name wins
        {"Main", "Empty", ""},                   // present but empty
        {"Main", "Missing", "None"},             // missing key
        {"Other", "FILEPATH", "None"},           // missing section
        {"Main", "no equals sign", "None"},      // not a key line
        {"TIME", "wait", "2500"},                // section name trimmed
        {"", "KEY", "None"},                     // lines before any section belong to none
        {"Main", "OTHER", "None"},               // only the first section of a name is searched
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // "None" is the default and comes back for every lookup that finds no key line.
        EXPECT_EQ(ini.getString(c.section, c.key, "None"), c.expected);
    }
}

// The expected values fix the integer rules: leading digits are read and the rest ignored ("12abc"
// gives 12), and letters alone give 0. An empty value falls back to the default 99 like a missing
// key. 4294967297 = 2^32 + 1 yields 1, so the value wraps modulo 2^32.
TEST(IniFileTest, IntegerLookups) {
    const IniFile ini = IniFile::parse(kText);
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"RESET", 1}, {"Count", 12},     {"Negative", -40000}, {"Plus", 7},     {"Letters", 0},
        {"Spaced", 42}, {"Empty", 99}, {"Missing", 99},     {"Huge", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.getInt("Main", c.key, 99), c.expected);
    }
}

TEST(IniFileTest, LongValuesAreCut) {
    const std::string value(300, 'v');
    const IniFile ini = IniFile::parse("[A]\nK=" + value + "\n");
    // Both a found value and the default are cut to 259 characters, e.g. 300 'v' gives the first
    // 259.
    EXPECT_EQ(ini.getString("A", "K", ""), value.substr(0, 259));
    EXPECT_EQ(ini.getString("A", "none", std::string(300, 'd')), std::string(259, 'd'));
}

TEST(IniFileTest, FilesAndMissingFiles) {
    zel::test::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // load reads it.
    std::ofstream(dir / "s.ini") << "[TIME]\nMAIN_WAIT_TIME=2500\n";
    EXPECT_EQ(IniFile::load((dir / "s.ini").string()).getInt("time", "main_wait_time", 0), 2500);
    EXPECT_EQ(IniFile::load((dir / "none.ini").string()).getInt("TIME", "MAIN_WAIT_TIME", 80000), 80000);
    // Loading a directory behaves like a missing file: every lookup gives its default.
    EXPECT_EQ(IniFile::load(dir.path().string()).getString("A", "B", "None"), "None");
}

} // namespace
} // namespace zel::platform
