// The fwtool program: where it finds its settings and libzelusb.so, what it
// prints around the upgrade, and its exit status, run as a process against
// the scripted library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fwtool/expected_text.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace fwtool::test {
namespace {

namespace fs = std::filesystem;

const fs::path kDoubles = ZELUSB_TEST_DOUBLES_DIR;

struct Outcome {
    std::string output;
    int status;
};

// An installed layout in a temporary directory: <dir>/bin/fwtool,
// <dir>/lib as its library directory, <dir>/work as the current directory.
class ProgramTest : public ::testing::Test {
protected:
    zel::test::TempDir dir;
    fs::path bin = dir / "bin", lib = dir / "lib", work = dir / "work";

    void SetUp() override {
        for (const auto& d : {bin, lib, work}) fs::create_directories(d);
        fs::copy_file(fs::path(ZELUSB_TEST_BIN_DIR) / "fwtool", bin / "fwtool");
    }
    void library(const char* variant, const fs::path& where, const char* fileName = "libzelusb.so") {
        fs::copy_file(kDoubles / variant / "libzelusb.so", where / fileName);
    }
    // Runs the program in `work`; its standard output and standard error.
    Outcome run(const std::vector<std::string>& args, const std::string& script = "") {
        std::vector<std::string> command = {"env", "-C", work.string(), "ZELTEST_ZELUSB_SCRIPT=" + script,
                                            "/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", (bin / "fwtool").string()};
        command.insert(command.end(), args.begin(), args.end());
        zel::test::ChildProcess child("/usr/bin/env", command);
        Outcome o;
        o.output = child.readAll(20000);
        o.status = child.wait(20000);
        return o;
    }
    std::string pathLine() const { return "PATH = " + bin.string() + "/\n"; }
};

// The usage, and nothing sent: without an argument as a mistake, with
// --help as asked for.
TEST_F(ProgramTest, WithoutArgumentOrWithHelpPrintsTheUsage) {
    library("zelusb-scripted", lib);
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {{{}, 2}, {{"--help"}, 0}, {{"-h"}, 0}, {{"--help", "settings.ini"}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no argument" : c.args[0]);
        const Outcome o = run(c.args, "printers=1");
        EXPECT_EQ(o.output.rfind("usage: fwtool SETTINGS\n", 0), 0u) << o.output;
        EXPECT_EQ(o.output.find("PATH ="), std::string::npos) << o.output;
        EXPECT_EQ(o.output.find("Completed"), std::string::npos) << o.output;
        EXPECT_EQ(o.status, c.status);
    }
}

// A settings file that cannot be read is one line and status 1, before the
// library is even loaded: no printer is touched.
TEST_F(ProgramTest, MissingOrUnreadableSettingsFileIsAnError) {
    library("zelusb-scripted", lib);
    fs::create_directories(work / "conf");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"no-such-settings.ini", "No such file or directory"}, {"conf", "Is a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run({c.name}, "printers=1");
        EXPECT_EQ(o.output, std::string("fwtool: cannot read the settings file ") + c.name + ": " + c.reason + "\n");
        EXPECT_EQ(o.status, 1);
    }
}

// A libzelusb.so planted in the directory the tool is run from would run
// with the tool's rights: only the program's own places count.
TEST_F(ProgramTest, ALibraryInTheCurrentDirectoryIsNotLoaded) {
    library("zelusb-scripted", work);
    std::ofstream(work / "settings.ini") << "";
    const Outcome o = run({"settings.ini"}, "printers=1");
    EXPECT_EQ(o.output, pathLine() + "ZELUSB DLL Load Failed Error \n");
}

TEST_F(ProgramTest, MissingOrIncompleteLibraryIsReported) {
    const std::string failed = "ZELUSB DLL Load Failed Error \n";
    std::ofstream(work / "settings.ini") << "";
    Outcome o = run({"settings.ini"});
    EXPECT_EQ(o.output, pathLine() + failed);
    EXPECT_EQ(o.status, 0);
    library("zelusb-incomplete", lib);
    o = run({"settings.ini"});
    EXPECT_EQ(o.output, pathLine() + failed);
    EXPECT_EQ(o.status, 0);
}

TEST_F(ProgramTest, LibraryBesideTheProgramAndEmptySettings) {
    library("zelusb-scripted", bin);
    std::ofstream(work / "empty.ini") << "";
    const Outcome o = run({"empty.ini"}, "printers=1");
    // Standard output is a pipe: no clear-screen sequence.
    EXPECT_EQ(o.output, pathLine() + kTitle + listing("None", "None") + detected(1, false) + printerHeading(0) +
                            "No main downloadFile...\nNo table downloadFile...\nCompleted firmware upgrade.\n" +
                            firmware(false) + "\n");
    EXPECT_EQ(o.status, 0);
}

// The run-time package installs the library under its versioned name only
// (libzelusb.so.1; libzelusb.so is the development package's link, which may
// lead to another version of the interface): that name is taken first, in
// each place.
TEST_F(ProgramTest, LibraryByItsVersionedNameFirst) {
    std::ofstream(work / "settings.ini") << "[ONLY_VER_CHECK]\nONLY_VER_CHECK=1\n";
    const std::string expected = pathLine() + kTitle + detected(1, true) + printerHeading(0) + firmware(false) + "\n";
    for (const fs::path& place : {bin, lib}) {
        SCOPED_TRACE(place.filename().string());
        library("zelusb-scripted", place, "libzelusb.so.1");
        Outcome o = run({"settings.ini"}, "printers=1");
        EXPECT_EQ(o.output, expected);
        library("zelusb-incomplete", place, "libzelusb.so");
        o = run({"settings.ini"}, "printers=1");
        EXPECT_EQ(o.output, expected);
        fs::remove(place / "libzelusb.so.1");
        fs::remove(place / "libzelusb.so");
    }
}

TEST_F(ProgramTest, LibraryOfTheLibraryDirectoryAndSettingsOfTheCurrentDirectory) {
    library("zelusb-incomplete", bin);  // passed over
    library("zelusb-scripted", lib);
    fs::create_directories(work / "conf");
    std::ofstream(work / "conf" / "upgrade.ini") << "[ONLY_VER_CHECK]\r\nONLY_VER_CHECK=1\r\n";
    const Outcome o = run({"conf/upgrade.ini", "ignored"}, "printers=2;update=2600");
    EXPECT_EQ(o.output, pathLine() + kTitle + detected(2, true) + printerHeading(0) + firmware(false) + "\n" +
                            printerHeading(1) + firmware(false) + "\n");
    EXPECT_EQ(o.status, 0);
}

TEST_F(ProgramTest, FailedUpgradeStillEndsWithStatus0) {
    library("zelusb-scripted", lib);
    std::ofstream(work / "s.ini") << "[MAIN]\nFILEPATH=main.bin\n";
    const Outcome o = run({"s.ini"}, "update=2600");
    EXPECT_EQ(o.output, pathLine() + kTitle + listing("main.bin", "None") + detected(1, false) + printerHeading(0) +
                            "Downloading MAIN file... [main.bin]\nzelusb_updateFirmware (2600)\n");
    EXPECT_EQ(o.status, 0);
}

} // namespace
} // namespace fwtool::test
