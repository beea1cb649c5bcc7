/*
 * Builds the pieces of fwtool's expected console output, which tests concatenate in the order the
 * tool prints them. Each function returns one fragment with its exact blanks, newlines and
 * carriage returns, so tests can compare the whole output string by string.
 */
#include "fwtool/expected_text.h"

namespace fwtool::test {

// The DSP line appears only when dsp is non-empty, between MAIN and TABLE; every file name is
// followed by one blank.
std::string listing(const std::string& main, const std::string& table, const std::string& dsp) {
    return "Lists the files used to upgrade the firmware.\nMAIN:   " + main + " \n" +
           (dsp.empty() ? "" : "DSP:    " + dsp + " \n") + "TABLE:  " + table + " \n";
}

// The count appears twice; versionCheckOnly chooses the start line that follows it.
std::string detected(int printers, bool versionCheckOnly) {
    const std::string n = std::to_string(printers);
    return "\nNumber of printers connected = " + n + "\n\nDetected " + n + " printer(s)\n" +
           (versionCheckOnly ? "Start frimware version checking ...\n" : "Start downloading...\n");
}

// Printers count from 0 here but from 1 on screen: printer 0 gives "No1.".
std::string printerHeading(int printer, const std::string& serial) {
    return "\nNo" + std::to_string(printer + 1) + ".  Printer S/N = [" + serial + "] \n\n";
}

// The default serial is "SN00000" plus the on-screen number: printer 0 gives SN000001.
std::string printerHeading(int printer) { return printerHeading(printer, "SN00000" + std::to_string(printer + 1)); }

std::string finished(int blanks) { return "Finished." + std::string(blanks, ' ') + "\n"; }

std::string countdownLine(int seconds) {
    return "Waiting for the printer to finish rewriting firmware.  Remaining " + std::to_string(seconds) +
           " sec.  \r";
}

// frame % 4 lets callers count frames past 3: frame 5 gives ".. .\r".
std::string pollingLine(int frame) {
    static const char* const frames[] = {"... \r", ".. .\r", ". ..\r", " ...\r"};
    return std::string("Waiting for the printer to finish rewriting firmware ") + frames[frame % 4];
}

namespace {
// One record block; the version line ends with a blank before its newline.
std::string block(const std::string& heading, const FirmwareText& f) {
    return heading + "Program Name  = " + f.name + "\nProgram Type  = " + f.type + "\nCreate Date   = " + f.date +
           "\nVersion       = " + f.version + " \n";
}
} // namespace

// The DSP block, when present, has empty name, type and date and version "00.00", between MAIN and
// TABLE.
std::string firmware(const FirmwareText& boot, const FirmwareText& main, const FirmwareText& table, bool withDsp) {
    return "verifying the information on the upgraded firmware.\n\n" + block("--- MAIN BOOT---\n", boot) +
           block("\n----- MAIN -----\n", main) +
           (withDsp ? block("\n----- DSP -----\n", {"", "", "", "00.00"}) : "") +
           block("\n----- TABLE -----\n", table);
}

std::string firmware(bool withDsp) {
    return firmware({"BOOT0001", "ZEL-M7 BOOT", "2026/01/15", "01.02"},
                    {"MAIN0001", "ZEL-M7 MAIN PROG", "2026/03/01", "02.10"},
                    {"TBL00001", "ZEL-M7 TABLE", "2026/03/02", "03.A5"}, withDsp);
}

} // namespace fwtool::test
