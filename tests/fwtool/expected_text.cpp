#include "fwtool/expected_text.h"

namespace fwtool::test {

std::string listing(const std::string& main, const std::string& table, const std::string& dsp) {
    return "Lists the files used to upgrade the firmware.\nMAIN:   " + main + " \n" +
           (dsp.empty() ? "" : "DSP:    " + dsp + " \n") + "TABLE:  " + table + " \n";
}

std::string detected(int printers, bool versionCheckOnly) {
    const std::string n = std::to_string(printers);
    return "\nNumber of printers connected = " + n + "\n\nDetected " + n + " printer(s)\n" +
           (versionCheckOnly ? "Start frimware version checking ...\n" : "Start downloading...\n");
}

std::string printerHeading(int printer) {
    return "\nNo" + std::to_string(printer + 1) + ".  Printer S/N = [SN00000" + std::to_string(printer + 1) +
           "] \n\n";
}

std::string finished(int blanks) { return "Finished." + std::string(blanks, ' ') + "\n"; }

std::string countdownLine(int seconds) {
    return "Waiting for the printer to finish rewriting firmware.  Remaining " + std::to_string(seconds) +
           " sec.  \r";
}

std::string pollingLine(int frame) {
    static const char* const frames[] = {"... \r", ".. .\r", ". ..\r", " ...\r"};
    return std::string("Waiting for the printer to finish rewriting firmware ") + frames[frame % 4];
}

namespace {
std::string block(const std::string& heading, const std::string& name, const std::string& type,
                  const std::string& date, const std::string& version) {
    return heading + "Program Name  = " + name + "\nProgram Type  = " + type + "\nCreate Date   = " + date +
           "\nVersion       = " + version + " \n";
}
} // namespace

std::string firmware(bool withDsp) {
    return "verifying the information on the upgraded firmware.\n\n" +
           block("--- MAIN BOOT---\n", "BOOT0001", "ZEL-M7 BOOT", "2026/01/15", "01.02") +
           block("\n----- MAIN -----\n", "MAIN0001", "ZEL-M7 MAIN PROG", "2026/03/01", "02.10") +
           (withDsp ? block("\n----- DSP -----\n", "", "", "", "00.00") : "") +
           block("\n----- TABLE -----\n", "TBL00001", "ZEL-M7 TABLE", "2026/03/02", "03.A5");
}

} // namespace fwtool::test
