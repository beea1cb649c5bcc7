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
// The heading of printer i (from 0).
std::string printerHeading(int printer);
// "Finished." with the given number of blanks.
std::string finished(int blanks);
// One countdown line and one polling line.
std::string countdownLine(int seconds);
std::string pollingLine(int frame);
// The firmware printout, with the DSP block when a DSP file is configured.
std::string firmware(bool withDsp);

} // namespace fwtool::test
