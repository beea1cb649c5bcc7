// fwtool with the real libzelusb.so against emulated printers: its console
// text for each kind of settings file, and what reached the printers.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <filesystem>
#include <fstream>

#include "fwtool/expected_text.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/zelsim_process.h"

namespace fwtool::test {
namespace {

namespace fs = std::filesystem;

// The emulator's firmware records as tag 3 delivers them: component 1 at
// offset 1 (printed as MAIN BOOT), 2 at 39 (MAIN), 3 at 77 (TABLE).
// Names and types are padded with blanks to their 8 and 16 bytes.
FirmwareText record(const std::string& name, const std::string& type, const std::string& date,
                    const std::string& version) {
    return {name + std::string(8 - name.size(), ' '), type + std::string(16 - type.size(), ' '), date, version};
}
const FirmwareText kUsb = record("USBCTL", "USB CONTROLLER", "2016/01/15", "01.02");
const FirmwareText kMain = record("MAINPRG", "MAIN PROGRAM", "2016/02/20", "02.10");
const FirmwareText kDsp = record("DSPPRG", "DSP PROGRAM", "2016/02/22", "01.05");

// The printer's date after the library set its clock: the host's date.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[11];
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

// The lines that depend on the real clock, folded: each run of countdown
// lines becomes "[countdown]" (its seconds kept in countdowns), each run of
// polling lines "[polling]" (its frames must cycle in order; their number
// kept in polls).
struct Folded {
    std::string text;
    std::vector<std::vector<int>> countdowns;
    std::vector<int> polls;
};

Folded fold(const std::string& output) {
    static const std::regex waiting(
        R"(Waiting for the printer to finish rewriting firmware(?:\.  Remaining (\d+) sec\.  | (?:\.\.\. |\.\. \.|\. \.\.| \.\.\.))\r)");
    Folded f;
    std::size_t end = 0;
    bool inRun = false, runIsCountdown = false;
    for (std::sregex_iterator it(output.begin(), output.end(), waiting), last; it != last; ++it) {
        const auto& m = *it;
        const auto at = static_cast<std::size_t>(m.position());
        const bool countdown = m[1].matched;
        if (!inRun || at != end || countdown != runIsCountdown) {
            f.text += output.substr(end, at - end);
            f.text += countdown ? "[countdown]" : "[polling]";
            if (countdown) f.countdowns.emplace_back();
            else f.polls.push_back(0);
        }
        if (countdown) {
            f.countdowns.back().push_back(std::stoi(m[1].str()));
        } else {
            EXPECT_EQ(m.str(), pollingLine(f.polls.back()));
            ++f.polls.back();
        }
        end = at + static_cast<std::size_t>(m.length());
        inRun = true;
        runIsCountdown = countdown;
    }
    f.text += output.substr(end);
    return f;
}

// fwtool installed in <tmp>/bin, the libraries in <tmp>/lib, <tmp>/work as
// the current directory, the printers served by zelsim.
class FwtoolE2e : public ::testing::Test {
protected:
    void start(int printers) {
        sim = std::make_unique<zel::test::ZelsimProcess>(printers);
        sim->useForLibraries();
        for (const auto& d : {bin, lib, work}) fs::create_directories(d);
        fs::copy_file(fs::path(ZELUSB_TEST_BIN_DIR) / "fwtool", bin / "fwtool");
        for (const char* name : {"libzelusb.so", "libusbport.so", "libcolorxform.so", "libimagefx.so"})
            fs::copy_file(fs::path(ZELUSB_TEST_LIB_DIR) / name, lib / name);
    }

    void file(const std::string& name, const std::string& text) const { std::ofstream(work / name) << text; }

    std::string run(const std::string& settings, int status = 0) {
        zel::test::ChildProcess child("/usr/bin/env", {"env", "-C", work.string(), (bin / "fwtool").string(), settings});
        std::string output = child.readAll(60000);
        EXPECT_EQ(child.wait(20000), status);
        return output;
    }

    std::string heading(int printer) const { return printerHeading(printer, sim->serial(printer)); }
    std::string head() const { return "PATH = " + bin.string() + "/\n" + kTitle; }
    std::string captures(int printer) const {
        std::string text;
        sim->ctl(printer, {"captures"}, &text);
        return text;
    }

    zel::test::TempDir dir;
    fs::path bin = dir / "bin", lib = dir / "lib", work = dir / "work";
    std::unique_ptr<zel::test::ZelsimProcess> sim;
};

// A settings file that is not there stops the tool before it talks to any
// printer; an empty one asks for nothing to be downloaded.
TEST_F(FwtoolE2e, MissingSettingsFileTouchesNoPrinterAndEmptyOneDownloadsNothing) {
    start(1);
    EXPECT_EQ(run("missing.ini", 1), "");  // its message goes to standard error
    EXPECT_TRUE(sim->traffic().empty());
    file("empty.ini", "");
    EXPECT_EQ(run("empty.ini"), head() + listing("None", "None") + detected(1, false) + heading(0) +
                                      "No main downloadFile...\nNo table downloadFile...\nCompleted firmware upgrade.\n" +
                                      firmware(kUsb, kMain, kDsp, false) + "\n");
    EXPECT_EQ(captures(0), "no captures\n");
}

// Version check only, with a DSP file configured: the DSP block shows the
// zero bytes after the three records.
TEST_F(FwtoolE2e, VersionCheckOfTwoPrintersWithTheDspBlock) {
    start(2);
    file("check.ini", "[ONLY_VER_CHECK]\nONLY_VER_CHECK=1\n[DSP]\nFILEPATH=dsp.bin\n[MAIN]\nFILEPATH=main.bin\n");
    const std::string printout = firmware(kUsb, kMain, kDsp, true) + "\n";
    EXPECT_EQ(run("check.ini"), head() + detected(2, true) + heading(0) + printout + heading(1) + printout);
    EXPECT_EQ(captures(0), "no captures\n");
}

// A DEFAULT file that cannot be opened ends the program at start, also when
// only the versions are checked.
TEST_F(FwtoolE2e, UnreadableDefaultFileEndsAtStart) {
    start(1);
    file("check.ini", "[ONLY_VER_CHECK]\nONLY_VER_CHECK=1\n[DEFAULT]\nFILEPATH=missing.bin\n");
    EXPECT_EQ(run("check.ini"), head() + "File Data Open Error \n DEFAULT program file size error.\n");
}

// MAIN with reset: sent as kind 0x12, then the status is polled until the
// printer stops reporting 2107.
TEST_F(FwtoolE2e, MainWithResetPollsUntilThePrinterIsBack) {
    start(1);
    ASSERT_EQ(sim->ctl(0, {"set", "rewrite-time", "1600"}), 0);
    file("main.bin", std::string(100, 'M'));
    file("s.ini", "[MAIN]\nFILEPATH=main.bin\nRESET=1\n[TIME]\nMAIN_TIME_OUT=20000\n");
    const Folded out = fold(run("s.ini"));
    const FirmwareText main{kMain.name, kMain.type, today(), "02.11"};
    EXPECT_EQ(out.text, head() + listing("main.bin", "None") + detected(1, false) + heading(0) +
                            "Downloading MAIN file... [main.bin]\n" + finished(50) + "[polling]\n\n\n" +
                            "No table downloadFile...\nCompleted firmware upgrade.\n" +
                            firmware(kUsb, main, kDsp, false) + "\n");
    // The printer rewrites for 1.6 s: two or three status calls report 2107.
    ASSERT_EQ(out.polls.size(), 1u);
    EXPECT_GE(out.polls[0], 1);
    EXPECT_LE(out.polls[0], 4);
    EXPECT_NE(captures(0).find("update 1 main: 100 of 100 bytes"), std::string::npos);
    EXPECT_NE(captures(0).find("target 1, sub-target 0, reset 1"), std::string::npos);
}

// MAIN without reset counts down MAIN_WAIT_TIME; DEFAULT with TARGET 18 goes
// as a MAIN program with reset, followed by its countdown (no polling).
TEST_F(FwtoolE2e, CountdownsAndTheDefaultFile) {
    start(1);
    ASSERT_EQ(sim->ctl(0, {"set", "rewrite-time", "0"}), 0);
    file("main.bin", std::string(21, 'A'));
    file("default.bin", std::string(30, 'D'));
    file("s.ini", "[MAIN]\nFILEPATH=main.bin\n[DEFAULT]\nTARGET=18\nFILEPATH=default.bin\n"
                  "[TIME]\nMAIN_WAIT_TIME=2500\nDEFAULT_WAIT_TIME=2500\n");
    const FirmwareText main{kMain.name, kMain.type, today(), "02.11"};
    const Folded out = fold(run("s.ini"));
    EXPECT_EQ(out.text, head() + listing("main.bin", "None") + "DEFAULT: default.bin \n" + detected(1, false) +
                            heading(0) + "Downloading MAIN file... [main.bin]\n" + finished(50) +
                            "[countdown]\n\nNo table downloadFile...\n" +
                            "Downloading DEFAULT file... [default.bin]\n" + finished(51) +
                            "[countdown]\n\nCompleted firmware upgrade.\n" + firmware(kUsb, main, kDsp, false) + "\n");
    ASSERT_EQ(out.countdowns.size(), 2u);
    // A countdown of 2500 ms shows the value of each half-second tick, however
    // long the real pauses run.
    for (const auto& seconds : out.countdowns) EXPECT_EQ(seconds, (std::vector<int>{2, 2, 1, 1, 0}));
    const std::string sent = captures(0);
    EXPECT_NE(sent.find("update 1 main: 21 of 21 bytes"), std::string::npos) << sent;
    EXPECT_NE(sent.find("target 1, sub-target 0, reset 0"), std::string::npos) << sent;
    EXPECT_NE(sent.find("update 2 main: 30 of 30 bytes"), std::string::npos) << sent;
    EXPECT_NE(sent.find("target 1, sub-target 0, reset 1"), std::string::npos) << sent;
}

// A MAIN file of 20 bytes is refused: the first printer stops, the second is
// not handled.
TEST_F(FwtoolE2e, FailingFirstPrinterStopsTheSecond) {
    start(2);
    file("main.bin", std::string(20, 'A'));
    file("s.ini", "[MAIN]\nFILEPATH=main.bin\n");
    EXPECT_EQ(run("s.ini"), head() + listing("main.bin", "None") + detected(2, false) + heading(0) +
                                "Downloading MAIN file... [main.bin]\nzelusb_updateFirmware (1005)\n");
    EXPECT_EQ(captures(0), "no captures\n");
    EXPECT_EQ(captures(1), "no captures\n");
}

} // namespace
} // namespace fwtool::test
