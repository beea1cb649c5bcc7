#include "printer-app/attached_printers.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "tools/common/printer_listing.h"
#include "tools/zelprint/printer_choice.h"
#include "zelusb.h"

namespace zelprintd {

namespace {

constexpr unsigned short kTagUsbInfo = 2;   // vendor, product, model name
constexpr unsigned short kTagCounters = 4;  // the status answer's counters
// Position, among the 4-byte counters of tag 4, of the prints-left counter, which therefore starts
// at byte 12.
constexpr std::size_t kPrintsLeftCounter = 3;

} // namespace

std::vector<AttachedPrinter> listAttached() {
    std::vector<AttachedPrinter> printers;
    for (const zeltools::ListedDevice& d : zeltools::listPrintersOnce()) {
        AttachedPrinter p{d.index, d.serial, {}};
        unsigned short code = 0;
        // Selecting each listed index is what lets the model be read; a failed selection leaves
        // the model empty.
        if (zelusb_selectPrinter(p.index, &code) == p.index) p.model = selectedModel();
        printers.push_back(p);
    }
    return printers;
}

unsigned short selectSerial(const std::string& serial) {
    if (serial.empty() || serial.size() > ZELUSB_SERIAL_SIZE) return ZELUSB_E_NO_SUCH_PRINTER;
    for (const AttachedPrinter& p : listAttached()) {
        if (p.serial != serial) continue;
        unsigned short code = 0;
        // Success is judged by the library answering with the index asked for; otherwise its error
        // code is returned.
        return zelusb_selectPrinter(p.index, &code) == p.index ? static_cast<unsigned short>(ZELUSB_OK) : code;
    }
    return ZELUSB_E_NO_SUCH_PRINTER;
}

unsigned short selectAgain(const std::string& serial) {
    unsigned short code = 0;
    const unsigned char* selected = zelusb_selectPrinterSN(nullptr, &code);
    unsigned char wanted[ZELUSB_SERIAL_SIZE] = {};
    std::memcpy(wanted, serial.data(), std::min<std::size_t>(serial.size(), sizeof wanted));
    // The selection is kept only when it holds the same zero-padded serial and the call with index
    // 255 answers other than 255; otherwise a fresh listing selects by serial.
    if (selected && std::memcmp(selected, wanted, sizeof wanted) == 0 && zelusb_selectPrinter(255, &code) != 255)
        return ZELUSB_OK;
    return selectSerial(serial);
}

std::string selectedModel() {
    unsigned char info[23] = {};
    unsigned int length = sizeof info;
    if (!zelusb_getPrinterInfo(kTagUsbInfo, info, &length) || length < 19) return {};
    // The model name is the 15 bytes from byte 4, hence the minimum length of 19.
    return zeltools::fieldText(info + 4, 15);
}

unsigned short selectedStatus() {
    unsigned short code = 0;
    zelusb_status(&code);
    return code;
}

bool selectedMedia(std::vector<zelprint::Medium>& media) {
    unsigned char list[256] = {};
    unsigned int length = sizeof list;
    if (!zelusb_getPrinterInfo(zelprint::kMediaListTag, list, &length) || length < 3) return false;
    media = zelprint::parseMediaList(list, length);
    return !media.empty();
}

int selectedPrintsLeft() {
    unsigned char counters[28] = {};
    unsigned int length = sizeof counters;
    if (!zelusb_getPrinterInfo(kTagCounters, counters, &length) || length < 4 * (kPrintsLeftCounter + 1)) return -1;
    std::uint32_t left = 0;
    // Little-endian: byte 15 is shifted in first, so bytes 12..15 of 0x10 0x27 0 0 give 0x2710,
    // that is 10000.
    for (int b = 3; b >= 0; --b) left = left << 8 | counters[4 * kPrintsLeftCounter + b];
    return left > 1000000 ? -1 : static_cast<int>(left);
}

std::string deviceUri(const std::string& serial) { return std::string(kScheme) + "://" + serial; }

std::string serialFromUri(const std::string& uri) {
    const std::string prefix = std::string(kScheme) + "://";
    if (uri.compare(0, prefix.size(), prefix) != 0) return {};
    std::string serial = uri.substr(prefix.size());
    while (!serial.empty() && serial.back() == '/') serial.pop_back();
    return serial;
}

std::string makeAndModel(const std::string& model) { return std::string(kMake) + " " + model; }

std::string deviceId(const std::string& model, const std::string& serial) {
    return std::string("MFG:") + kMake + ";MDL:" + model + ";CMD:RGB24;CLS:PRINTER;DES:" + makeAndModel(model) +
           ";SN:" + serial + ";";
}

std::string driverName(const std::string& model) {
    std::string name;
    for (char c : model) name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    return name;
}

} // namespace zelprintd
