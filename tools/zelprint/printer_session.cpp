#include "tools/zelprint/printer_session.h"

#include <cstdio>

#include "tools/common/result_line.h"
#include "zelusb.h"

namespace zelprint {

namespace {

constexpr unsigned short kTagFirmware = 3;  // three firmware records
constexpr unsigned kFirmwareRecord = 38;
constexpr const char* kSerialNotRead = "(unread)";

std::string textOf(const unsigned char* bytes, std::size_t size) {
    std::string s(reinterpret_cast<const char*>(bytes), size);
    s.resize(s.find('\0') == std::string::npos ? s.size() : s.find('\0'));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

} // namespace

std::string failedCall(const std::string& what, unsigned short code) {
    return what + ": " + zeltools::resultLine(code);
}

PrinterSession::PrinterSession() {
    unsigned short code = 0;
    if (!zelusb_open(&code)) {
        zelusb_close();
        throw Failure(failedCall("cannot open the printers", code));
    }
    // One listing: zelusb_open found the printers, zelusb_listupPrinter
    // gives their device indexes; the serial numbers it read are asked of
    // the library one by one (zelusb_selectPrinterSN with no serial sends
    // nothing). zelusb_listupPrinterSN would list them all a second time, and
    // wait a second time for a printer another program holds.
    unsigned char list[ZELUSB_LIST_SIZE];
    const short count = zelusb_listupPrinter(list);
    for (short k = 0; k < count; ++k) {
        // A printer that another program holds (while it prints) is listed
        // before its serial number could be read: zero bytes.
        const unsigned char* serial = nullptr;
        if (zelusb_selectPrinter(list[k], &code) == list[k]) serial = zelusb_selectPrinterSN(nullptr, &code);
        const std::string text = serial ? textOf(serial, ZELUSB_SERIAL_SIZE) : std::string();
        printers_.push_back({list[k], text.empty() || text.find_first_not_of('\xFF') == std::string::npos
                                          ? kSerialNotRead
                                          : text});
    }
}

PrinterSession::~PrinterSession() { zelusb_close(); }

const ListedPrinter& PrinterSession::select(const std::string& wanted) {
    const ListedPrinter* printer = findPrinter(printers_, wanted);
    if (!printer) {
        if (printers_.empty()) throw Failure("no printer is attached");
        throw Failure("no printer \"" + wanted + "\": give a serial number or a position from 0 to " +
                      std::to_string(printers_.size() - 1) + " (attached: " + serialList(printers_) + ")");
    }
    select(*printer);
    return *printer;
}

void PrinterSession::select(const ListedPrinter& printer) {
    unsigned short code = 0;
    if (zelusb_selectPrinter(printer.index, &code) != printer.index)
        throw Failure(failedCall("cannot select printer " + printer.serial, code));
}

unsigned short PrinterSession::status() const {
    unsigned short code = 0;
    zelusb_status(&code);
    return code;
}

bool PrinterSession::media(std::vector<Medium>& out) const {
    unsigned char list[256] = {};
    unsigned int length = sizeof list;
    if (!zelusb_getPrinterInfo(kMediaListTag, list, &length) || length < 3) return false;
    out = parseMediaList(list, length);
    return true;
}

std::string PrinterSession::firmware() const {
    unsigned char records[267] = {};
    unsigned int length = sizeof records;
    if (!zelusb_getPrinterInfo(kTagFirmware, records, &length) || length < 1 + kFirmwareRecord) return {};
    std::string result;
    for (unsigned k = 0; k < 3 && 1 + (k + 1) * kFirmwareRecord <= length; ++k) {
        const unsigned char* r = records + 1 + k * kFirmwareRecord;
        char version[8];
        std::snprintf(version, sizeof version, "%02X.%02X", r[34], r[35]);
        const std::string name = textOf(r, 8);
        result += (result.empty() ? "" : ", ") + (name.empty() ? "?" : name) + " " + version;
    }
    return result;
}

} // namespace zelprint
