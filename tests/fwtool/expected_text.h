// Pieces of fwtool's console text, as the scripted libzelusb.so makes it
// print them (serial numbers SN000001..., its three firmware records).
#pragma once

#include <string>

namespace fwtool::test {

inline const std::string kTitle = "ZEL-M7 Firmware Package Upgrade\n";

// The file listing of an upgrade (dsp empty: no DSP line).
std::string listing(const std::string& main, const std::string& table, const std::string& dsp = "");
// The printer count and the start line.
std::string detected(int printers, bool versionCheckOnly);
// The heading of printer i (from 0), with the scripted library's serial
// number or the given one.
std::string printerHeading(int printer);
std::string printerHeading(int printer, const std::string& serial);
// "Finished." with the given number of blanks.
std::string finished(int blanks);
// One countdown line and one polling line.
std::string countdownLine(int seconds);
std::string pollingLine(int frame);
// One firmware record as printed: name, type, date, "MM.mm".
struct FirmwareText {
    std::string name, type, date, version;
};
// The firmware printout of the records at buffer offsets 1, 39 and 77, with
// the (empty) DSP block when a DSP file is configured.
std::string firmware(const FirmwareText& boot, const FirmwareText& main, const FirmwareText& table, bool withDsp);
// The printout of the scripted library's records.
std::string firmware(bool withDsp);

} // namespace fwtool::test
