// The printers libzelusb lists, as PAPPL devices: serial number, model name,
// device URI ("zel://SERIAL") and IEEE-1284 device ID. Every function here
// runs on a LibraryThread.
#pragma once

#include <string>
#include <vector>

#include "tools/zelprint/media.h"

namespace zelprintd {

inline constexpr const char* kScheme = "zel";
inline constexpr const char* kMake = "ZEL";

struct AttachedPrinter {
    unsigned char index = 0;  // device index for zelusb_selectPrinter
    std::string serial;       // empty while another program holds the printer
    std::string model;        // "ZEL-M5"
};

// The printers attached now, listed once (zeltools::listPrintersOnce: the
// serial numbers the listing read, not a second listing); the thread's
// selection changes.
std::vector<AttachedPrinter> listAttached();

// Selects the printer with this serial number: 0, or the library's code
// (1008 when it is not attached).
unsigned short selectSerial(const std::string& serial);

// Keeps the thread's selection when it still names this printer, else
// selects it anew (after an unplug the printer comes back under another
// device index). 0 when it is selected.
unsigned short selectAgain(const std::string& serial);

// The selected printer's model name (tag 2), empty when not reported.
std::string selectedModel();
// The selected printer's state: 0 ready, else the code of its condition.
unsigned short selectedStatus();
// The selected printer's media; false when it does not report them.
bool selectedMedia(std::vector<zelprint::Medium>& media);
// Prints left on the loaded media, -1 when not reported.
int selectedPrintsLeft();

// Pure text helpers.
std::string deviceUri(const std::string& serial);
std::string serialFromUri(const std::string& uri);  // empty for another scheme
std::string deviceId(const std::string& model, const std::string& serial);
std::string makeAndModel(const std::string& model);
// PAPPL driver name of a model: "zel_m5" for "ZEL-M5".
std::string driverName(const std::string& model);

} // namespace zelprintd
