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
// <dir>/lib for the library beside it, <dir>/work as the current directory.
class ProgramTest : public ::testing::Test {
protected:
    zel::test::TempDir dir;
    fs::path bin = dir / "bin", lib = dir / "lib", work = dir / "work";

    void SetUp() override {
        for (const auto& d : {bin, lib, work}) fs::create_directories(d);
        fs::copy_file(fs::path(ZELUSB_TEST_BIN_DIR) / "fwtool", bin / "fwtool");
    }
    void library(const char* variant, const fs::path& where) {
        fs::copy_file(kDoubles / variant / "libzelusb.so", where / "libzelusb.so");
    }
    Outcome run(const std::vector<std::string>& args, const std::string& script = "") {
        std::vector<std::string> command = {"env", "-C", work.string(), "ZELTEST_ZELUSB_SCRIPT=" + script,
                                            (bin / "fwtool").string()};
        command.insert(command.end(), args.begin(), args.end());
        zel::test::ChildProcess child("/usr/bin/env", command);
        Outcome o;
        o.output = child.readAll(20000);
        o.status = child.wait(20000);
        return o;
    }
    std::string pathLine() const { return "PATH = " + bin.string() + "/\n"; }
};

TEST_F(ProgramTest, WithoutArgumentEndsSilently) {
    library("zelusb-scripted", work);
    const Outcome o = run({});
    EXPECT_EQ(o.output, "");
    EXPECT_EQ(o.status, 0);
}

TEST_F(ProgramTest, MissingOrIncompleteLibraryIsReported) {
    const std::string failed = "ZELUSB DLL Load Failed Error \n";
    Outcome o = run({"settings.ini"});
    EXPECT_EQ(o.output, pathLine() + failed);
    EXPECT_EQ(o.status, 0);
    library("zelusb-incomplete", work);
    o = run({"settings.ini"});
    EXPECT_EQ(o.output, pathLine() + failed);
    EXPECT_EQ(o.status, 0);
}

TEST_F(ProgramTest, LibraryOfTheCurrentDirectoryAndMissingSettings) {
    library("zelusb-scripted", work);
    const Outcome o = run({"no-such-settings.ini"}, "printers=1");
    // Standard output is a pipe: no clear-screen sequence.
    EXPECT_EQ(o.output, pathLine() + kTitle + listing("None", "None") + detected(1, false) + printerHeading(0) +
                            "No main downloadFile...\nNo table downloadFile...\nCompleted firmware upgrade.\n" +
                            firmware(false) + "\n");
    EXPECT_EQ(o.status, 0);
}

TEST_F(ProgramTest, LibraryBesideTheProgramAndSettingsOfTheCurrentDirectory) {
    library("zelusb-incomplete", work);  // passed over
    library("zelusb-scripted", lib);
    fs::create_directories(work / "conf");
    std::ofstream(work / "conf" / "upgrade.ini") << "[ONLY_VER_CHECK]\r\nONLY_VER_CHECK=1\r\n";
    const Outcome o = run({"conf/upgrade.ini", "ignored"}, "printers=2;update=2600");
    EXPECT_EQ(o.output, pathLine() + kTitle + detected(2, true) + printerHeading(0) + firmware(false) + "\n" +
                            printerHeading(1) + firmware(false) + "\n");
    EXPECT_EQ(o.status, 0);
}

TEST_F(ProgramTest, FailedUpgradeStillEndsWithStatus0) {
    library("zelusb-scripted", work);
    std::ofstream(work / "s.ini") << "[MAIN]\nFILEPATH=main.bin\n";
    const Outcome o = run({"s.ini"}, "update=2600");
    EXPECT_EQ(o.output, pathLine() + kTitle + listing("main.bin", "None") + detected(1, false) + printerHeading(0) +
                            "Downloading MAIN file... [main.bin]\nzelusb_updateFirmware (2600)\n");
    EXPECT_EQ(o.status, 0);
}

} // namespace
} // namespace fwtool::test
