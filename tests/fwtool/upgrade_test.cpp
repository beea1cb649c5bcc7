// The upgrade's console text and library calls for each case of a settings
// file and of printer answers, against a scripted libzelusb.so and a clock
// that advances by the time slept (plus an overshoot, zero unless a case
// sets one, like a real pause that runs long).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "fwtool/expected_text.h"
#include "fwtool/settings.h"
#include "fwtool/upgrade.h"
#include "fwtool/zelusb_api.h"
#include "support/temp_dir.h"

namespace fwtool::test {
namespace {

// Stands in for real time: nothing actually waits, so a test can read from `now` how long the
// upgrade paused in total.
class SimulatedClock : public Clock {
public:
    std::uint64_t nowMs() override { return now; }
    void sleepMs(std::uint32_t ms) override { now += ms + overshoot; }
    // Starts at 1000 rather than 0, so the checks below read the total pause as `now` minus 1000.
    std::uint64_t now = 1000;
    // Added once per pause on top of the time asked for. This mimics a sleep that runs long, so a
    // loop that sums its requested sleeps would drift from the clock.
    std::uint32_t overshoot = 0;
};

// The scripted library, bound once for all cases like the tool binds it.
struct ScriptedLibrary {
    zel::platform::SharedLibrary library;
    ZelusbApi api{};
    void (*script)(const char*) = nullptr;
    const char* (*log)() = nullptr;

    ScriptedLibrary() {
        // Each case depends on this binding, so a library that cannot be bound stops the whole
        // test program rather than failing case by case.
        if (!bindZelusb({ZELUSB_TEST_DOUBLES_DIR "/zelusb-scripted/libzelusb.so"}, library, api)) std::abort();
        // Two functions that only the test double exports: one loads the script of answers for the
        // next run, the other returns the library calls it recorded as text.
        script = reinterpret_cast<void (*)(const char*)>(library.symbol("zeltest_script"));
        log = reinterpret_cast<const char* (*)()>(library.symbol("zeltest_log"));
    }
};

// The function-local static binds the library on first use and keeps it for the rest of the
// program, so all cases share one loaded copy.
ScriptedLibrary& scripted() {
    static ScriptedLibrary s;
    return s;
}

class UpgradeTest : public ::testing::Test {
protected:
    zel::test::TempDir dir;
    SimulatedClock clock;

    // Runs the upgrade with the settings text and the library script; the
    // console text.
    std::string run(const std::string& ini, const std::string& script) {
        // The script has to be in place before the Upgrade is built, because the first library
        // call happens inside run().
        scripted().script(script.c_str());
        const Settings settings = readSettings(zel::platform::IniFile::parse(ini));
        char* text = nullptr;
        std::size_t size = 0;
        // POSIX open_memstream gives a FILE* that writes into a growing malloc'd buffer. The
        // Upgrade therefore writes to it exactly as it would to a console stream.
        std::FILE* out = open_memstream(&text, &size);
        Upgrade(settings, scripted().api, out, clock).run();
        // `text` and `size` are only final once the stream is closed, so the close has to come
        // before the string is built. The buffer is then freed by the caller.
        std::fclose(out);
        std::string result(text, size);
        std::free(text);
        return result;
    }
    std::string calls() const { return scripted().log(); }
    // Creates a real, non-empty file and returns its full path, for settings whose file must open.
    std::string file(const std::string& name) {
        std::ofstream(dir / name) << "firmware";
        return (dir / name).string();
    }
};

// The calls of one download step that succeeds.
std::string downloadCalls(int printer, const char* kind, const std::string& path) {
    // Serial numbers are built as SN00000 plus one more than the index, so printer 0 is SN000001;
    // this only holds for single-digit indexes.
    return "open\nlistupPrinterSN\nselectPrinterSN SN00000" + std::to_string(printer + 1) + "\nupdateFirmware " +
           kind + " " + path + "\nclose\n";
}

TEST(SettingsTest, DefaultsAndValues) {
    const Settings none = readSettings(zel::platform::IniFile::load("/nonexistent/settings.ini"));
    EXPECT_EQ(none.onlyVersionCheck, 0);
    for (const FirmwareFile* f : {&none.main, &none.dsp, &none.table, &none.fallback}) {
        EXPECT_EQ(f->path, "None");
        EXPECT_EQ(f->reset, 0);
    }
    EXPECT_EQ(none.defaultTarget, 0);
    EXPECT_EQ(none.mainWaitTime, 80000);
    EXPECT_EQ(none.dspWaitTime, 40000);
    EXPECT_EQ(none.tableWaitTime, 40000);
    EXPECT_EQ(none.defaultWaitTime, 40000);
    EXPECT_EQ(none.mainTimeOut, 120);
    EXPECT_EQ(none.dspTimeOut, 120);
    EXPECT_EQ(none.tableTimeOut, 120);

    // Worked values: ONLY_VER_CHECK=257 is 0x101 and keeps 1; TARGET=274 is 0x112 and keeps 0x12.
    // The section name in lower case is still found, and the spaces around the path are dropped.
    const Settings s = readSettings(zel::platform::IniFile::parse(
        "[only_ver_check]\nONLY_VER_CHECK=257\n[DSP]\nFILEPATH= d.bin \nRESET=2\n[DEFAULT]\nTARGET=274\n"
        "[TIME]\nTABLE_WAIT_TIME=5\nDSP_TIME_OUT=-1\n"));
    EXPECT_EQ(s.onlyVersionCheck, 1);  // 8-bit values keep the low byte
    EXPECT_EQ(s.dsp.path, "d.bin");
    EXPECT_EQ(s.dsp.reset, 2);
    EXPECT_EQ(s.defaultTarget, 0x12);
    EXPECT_EQ(s.tableWaitTime, 5);
    EXPECT_EQ(s.dspTimeOut, -1);
}

TEST_F(UpgradeTest, MissingSettingsFileDownloadsNothing) {
    // With no settings at all, both files show as None and each of the two printers gets the same
    // "no file" block.
    std::string expected = kTitle + listing("None", "None") + detected(2, false);
    for (int i = 0; i < 2; ++i)
        expected += printerHeading(i) + "No main downloadFile...\nNo table downloadFile...\n"
                    "Completed firmware upgrade.\n" + firmware(false) + "\n";
    EXPECT_EQ(run("", "printers=2"), expected);
    EXPECT_EQ(calls().find("updateFirmware"), std::string::npos);
    // The clock has not moved, so no pause is taken when nothing is downloaded.
    EXPECT_EQ(clock.now, 1000u);
}

TEST_F(UpgradeTest, VersionCheckOnlyListsPrintersAndFirmware) {
    const std::string ini = "[ONLY_VER_CHECK]\nONLY_VER_CHECK=1\n[MAIN]\nFILEPATH=main.bin\nRESET=1\n";
    EXPECT_EQ(run(ini, "printers=1"),
              kTitle + detected(1, true) + printerHeading(0) + firmware(false) + "\n");
    // Three separate open/close sessions are expected: list the serials, select printer 0, then
    // select each printer by serial and read its information. No updateFirmware call appears.
    EXPECT_EQ(calls(), "open\nlistupPrinterSN\nclose\n"
                       "open\nselectPrinter 0\nclose\n"
                       "open\nlistupPrinterSN\nselectPrinterSN SN000001\ngetPrinterInfo 3 267\nclose\n");
}

TEST_F(UpgradeTest, DefaultFileThatCannotBeOpenedEndsAtStart) {
    const std::string missing = (dir / "missing.bin").string();
    // The DEFAULT file is opened before any library call, even in version-check mode. When that
    // fails, the run ends with only the title and the error.
    EXPECT_EQ(run("[ONLY_VER_CHECK]\nONLY_VER_CHECK=1\n[DEFAULT]\nFILEPATH=" + missing + "\n", ""),
              kTitle + "File Data Open Error \n DEFAULT program file size error.\n");
    EXPECT_EQ(calls(), "");
}

TEST_F(UpgradeTest, MainWithResetPollsUntilThePrinterIsBack) {
    const std::string main = file("main.bin");
    // A MAIN_TIME_OUT of 5000 leaves room for the three status answers scripted below.
    const std::string ini = "[MAIN]\nFILEPATH=" + main + "\nRESET=1\n[TIME]\nMAIN_TIME_OUT=5000\n";
    EXPECT_EQ(run(ini, "status=2107,2107,0"),
              kTitle + listing(main, "None") + detected(1, false) + printerHeading(0) +
                  "Downloading MAIN file... [" + main + "]\n" + finished(50) + pollingLine(0) + pollingLine(1) +
                  "\n\n\nNo table downloadFile...\nCompleted firmware upgrade.\n" + firmware(false) + "\n");
    EXPECT_NE(calls().find(downloadCalls(0, "0x12", main) +
                           "open\nlistupPrinterSN\nselectPrinterSN SN000001\nstatus 2107\nstatus 2107\nstatus 0\n"
                           "close\n"),
              std::string::npos)
        << calls();
    // Each status poll is followed by one 500 ms pause: three polls give 1000 + 3 × 500 = 2500.
    EXPECT_EQ(clock.now, 1000u + 3 * 500);
}

TEST_F(UpgradeTest, SpinnerCyclesThroughFourFrames) {
    const std::string ini = "[TABLE]\nFILEPATH=t.bin\nRESET=1\n[TIME]\nTABLE_TIME_OUT=60000\n";
    std::string polling;
    // Six scripted 2107 answers give six polling lines. The seventh answer, 2150, ends the
    // polling.
    for (int frame = 0; frame < 6; ++frame) polling += pollingLine(frame);
    const std::string text = run(ini, "status=2107,2107,2107,2107,2107,2107,2150");
    EXPECT_NE(text.find(finished(51) + polling + "\n\n\nCompleted firmware upgrade.\n"), std::string::npos) << text;
    // TABLE with RESET=1 is sent as kind 0x14, while TABLE without reset is 0x04 in
    // AllPartsInOrderWithTheirKinds.
    EXPECT_NE(calls().find("updateFirmware 0x14 t.bin"), std::string::npos);
}

// With MAIN_TIME_OUT left at its default of 120, the first 500 ms pause after one status already
// passes the limit.
TEST_F(UpgradeTest, PollingWithTheDefaultLimitTimesOutAfterOneStatus) {
    const std::string ini = "[MAIN]\nFILEPATH=main.bin\nRESET=1\n";
    EXPECT_EQ(run(ini, "printers=2;status=2107"),
              kTitle + listing("main.bin", "None") + detected(2, false) + printerHeading(0) +
                  "Downloading MAIN file... [main.bin]\n" + finished(50) + "\nTimeout error ...\n");
    EXPECT_EQ(clock.now, 1000u + 500);
    // The timeout ends the printer loop, so the second printer is never selected.
    EXPECT_EQ(calls().find("selectPrinter 1"), std::string::npos);
}

TEST_F(UpgradeTest, AnyStatusButRewritingEndsThePollingAsSuccess) {
    // A single status of 2000 ends the polling at once, with no polling line, and the run goes on
    // to the table step.
    const std::string text = run("[MAIN]\nFILEPATH=main.bin\nRESET=1\n", "status=2000");
    EXPECT_NE(text.find(finished(50) + "\n\n\nNo table downloadFile...\nCompleted firmware upgrade.\n"),
              std::string::npos)
        << text;
}

// A DEFAULT TARGET of 18 is 0x12, the same kind as MAIN with reset. Even with RESET=0 the download
// is followed by a countdown, and no status is polled.
TEST_F(UpgradeTest, DefaultTarget18SendsAMainProgramWithResetThenCountsDown) {
    const std::string fallback = file("default.bin");
    const std::string ini = "[DEFAULT]\nFILEPATH=" + fallback + "\nTARGET=18\nRESET=0\n[TIME]\nDEFAULT_WAIT_TIME=1000\n";
    // DEFAULT_WAIT_TIME=1000 gives two half-second steps, shown as 1 and then 0.
    EXPECT_EQ(run(ini, ""), kTitle + listing("None", "None") + "DEFAULT: " + fallback + " \n" + detected(1, false) +
                                printerHeading(0) + "No main downloadFile...\nNo table downloadFile...\n" +
                                "Downloading DEFAULT file... [" + fallback + "]\n" + finished(51) +
                                countdownLine(1) + countdownLine(0) + "\n\nCompleted firmware upgrade.\n" +
                                firmware(false) + "\n");
    EXPECT_NE(calls().find(downloadCalls(0, "0x12", fallback)), std::string::npos);
    EXPECT_EQ(calls().find("status"), std::string::npos);
}

TEST_F(UpgradeTest, Countdown2500ShowsTwoTwoOneOneZero) {
    const std::string text = run("[MAIN]\nFILEPATH=main.bin\n[TIME]\nMAIN_WAIT_TIME=2500\n", "");
    // Five 500 ms pauses are shown from 2500, 2000, 1500, 1000 and 500 ms left, in whole seconds
    // 2, 2, 1, 1, 0.
    EXPECT_NE(text.find(finished(50) + countdownLine(2) + countdownLine(2) + countdownLine(1) + countdownLine(1) +
                        countdownLine(0) + "\n\nNo table downloadFile...\n"),
              std::string::npos)
        << text;
    // MAIN without reset is kind 0x02, and the pauses add up to exactly the wait time.
    EXPECT_EQ(clock.now, 1000u + 2500);
    EXPECT_NE(calls().find("updateFirmware 0x02 main.bin"), std::string::npos);
}

// Pauses that run long still show every half-second value, and the
// overshoot does not add up over the pauses.
TEST_F(UpgradeTest, CountdownKeepsItsValuesWhenPausesOvershoot) {
    // 499 is the largest overshoot still below one half-second step.
    for (const std::uint32_t overshoot : {1u, 3u, 40u, 499u}) {
        SCOPED_TRACE(overshoot);
        // The clock is reset because the same fixture runs the upgrade once per overshoot.
        clock.now = 1000;
        clock.overshoot = overshoot;
        const std::string text = run("[MAIN]\nFILEPATH=main.bin\n[TIME]\nMAIN_WAIT_TIME=2500\n", "");
        EXPECT_NE(text.find(finished(50) + countdownLine(2) + countdownLine(2) + countdownLine(1) +
                            countdownLine(1) + countdownLine(0) + "\n\nNo table downloadFile...\n"),
                  std::string::npos)
            << text;
        // For example, with overshoot 40 the end is 3540 and not 2500 + 5 × 40 over 1000. So each
        // pause is taken against the clock rather than as a fixed 500 ms.
        EXPECT_EQ(clock.now, 1000u + 2500 + overshoot);
    }
}

TEST_F(UpgradeTest, DspBlockShowsEmptyTextsAndVersion0000) {
    // A wait time of 0 still prints one countdown line, showing 0.
    const std::string ini = "[DSP]\nFILEPATH=dsp.bin\n[TIME]\nDSP_WAIT_TIME=0\n";
    EXPECT_EQ(run(ini, ""), kTitle + listing("None", "None", "dsp.bin") + detected(1, false) + printerHeading(0) +
                                "No main downloadFile...\nDownloading DSP file... [dsp.bin]\n" + finished(51) +
                                countdownLine(0) + "\n\nNo table downloadFile...\nCompleted firmware upgrade.\n" +
                                firmware(true) + "\n");
    // DSP without reset is kind 0x03. With RESET=1 it is 0x13, as in the next case.
    EXPECT_NE(calls().find("updateFirmware 0x03 dsp.bin"), std::string::npos);
}

TEST_F(UpgradeTest, AllPartsInOrderWithTheirKinds) {
    const std::string ini =
        "[MAIN]\nFILEPATH=m\n[DSP]\nFILEPATH=d\nRESET=1\n[TABLE]\nFILEPATH=t\n[DEFAULT]\nFILEPATH=" + file("x") +
        "\nTARGET=7\n[TIME]\nMAIN_WAIT_TIME=0\nTABLE_WAIT_TIME=0\nDEFAULT_WAIT_TIME=0\nDSP_TIME_OUT=9000\n";
    const std::string text = run(ini, "printers=2");
    std::string kinds;
    // 15 is the length of "updateFirmware ". The four characters after it are the kind.
    for (std::size_t at = 0; (at = calls().find("updateFirmware ", at)) != std::string::npos; ++at)
        kinds += calls().substr(at + 15, 4) + " ";
    // Per printer the order is MAIN, DSP, TABLE, DEFAULT, with reset adding 0x10 to the kind of
    // MAIN, DSP and TABLE. DEFAULT sends TARGET as it is (7 here). The pattern repeats for the
    // second printer.
    EXPECT_EQ(kinds, "0x02 0x13 0x04 0x07 0x02 0x13 0x04 0x07 ");
    EXPECT_NE(text.rfind(printerHeading(1)), std::string::npos);
}

// Failures: the text from the printer count on.
struct FailureCase {
    const char* name;
    std::string ini, script, expected;
};

TEST_F(UpgradeTest, FailuresEndThePrinterLoop) {
    const std::string main = "[MAIN]\nFILEPATH=main.bin\n[TIME]\nMAIN_WAIT_TIME=0\n";
    const std::string mainStart = detected(2, false) + printerHeading(0) + "Downloading MAIN file... [main.bin]\n";
    const FailureCase cases[] = {
        {"first open", "", "open=1004", "\nzelusb_open (1004)\n"},
        {"open of a printer", "", "open=0,1004", detected(1, false) + "zelusb_open (1004)\n"},
        {"printer selection", "", "selectPrinter=1008", detected(1, false) + "zelusb_selectPrinter: (1008)\n"},
        {"open of a download", main, "printers=2;open=0,0,1004", mainStart + "zelusb_open (1004)\n"},
        {"selection of a download", main, "printers=2;selectPrinterSN=1008",
         mainStart + "zelusb_selectPrinterSN (1008)\n"},
        {"update of the first printer", main, "printers=2;update=2600", mainStart + "zelusb_updateFirmware (2600)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = run(c.ini, c.script);
        // The printer-count line is either right after the listing or missing, for failures before
        // the count is printed.
        const std::size_t start = text.find("\nNumber of printers");
        // The listing ends at the first " \n" after the last TABLE line, so the text compared is
        // everything printed from the printer count on.
        const std::size_t listingEnd = text.find(" \n", text.rfind("TABLE:  ")) + 2;
        EXPECT_EQ(text.substr(listingEnd), c.expected) << text;
        EXPECT_TRUE(start == listingEnd || start == std::string::npos);
        // Every failure stops before the second printer.
        EXPECT_EQ(calls().find("selectPrinter 1"), std::string::npos);
        // Even after a failure the last recorded call is close, so the session is closed.
        EXPECT_EQ(calls().substr(calls().size() - 6), "close\n");
    }
}

TEST_F(UpgradeTest, UnreadableFirmwareInformationGoesOnWithTheNextPrinter) {
    // A failed information read prints one line and moves on: both printers get their heading and
    // that line.
    EXPECT_EQ(run("[ONLY_VER_CHECK]\nONLY_VER_CHECK=1\n", "printers=2;engid=fail"),
              kTitle + detected(2, true) + printerHeading(0) + "PINFTAG_ENGID information acquisition failure.\n\n" +
                  printerHeading(1) + "PINFTAG_ENGID information acquisition failure.\n\n");
}

} // namespace
} // namespace fwtool::test
